#pragma once
// Small looping decorations that screen and scene templates carry: each starts by itself
// on its own object, animates on game time with the tween library's default ease, and ends
// with its object (or component). Scales are uniform factors, positions reference pixels,
// durations seconds.
//   Breathe         squashes x and y against each other around `scale`
//   Breathe2        swells uniformly to fudu x scale and back
//   FloatEffect     bobs its local y up by localPosition_y and back
//   LoopMoveEffect  moves from startPosition to endPosition every second, its sprite
//                   renderers fading in over the first half and out over the second
//   Rotate          turns clockwise at `speed` degrees a second
//   LocalMoveInScene slides to showPosition while its screen is opened or shown, and to
//                   hidePosition in every other state

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/TweenHandle.hpp"
#include "framework/SceneEvent.hpp"

class BaseScene;

namespace mx {
class Sequence;
}

// A looping decoration's tween, tied to the object and killed with the component.
class LoopingDecoration : public mx::Component {
public:
    void OnDestroy() override { loop_.Kill(); }

protected:
    // A sequence that repeats for ever and dies with the object.
    mx::Sequence& NewLoop();
    mx::TweenHandle loop_;
};

class Breathe : public LoopingDecoration {
public:
    float scale = 1;
    float duration = 0.5f;
    void Start() override;
};

class Breathe2 : public LoopingDecoration {
public:
    float scale = 1;
    float duration = 0.5f;
    float fudu = 1.03f;
    void Start() override;
};

class FloatEffect : public LoopingDecoration {
public:
    float localPosition_y = 10;
    float duration = 0.5f;
    void Start() override;
};

class LoopMoveEffect : public LoopingDecoration {
public:
    mx::Vec2 startPosition;
    mx::Vec2 endPosition;
    void Start() override;
};

class Rotate : public mx::Component {
public:
    float speed = 200;  // degrees a second, clockwise
    void Update() override;
};

class LocalMoveInScene : public mx::Component {
public:
    static constexpr float kSlideSeconds = 0.4f;
    mx::Vec2 hidePosition;
    mx::Vec2 showPosition;

    void Awake() override;
    void OnDestroy() override;

private:
    void Slide(mx::Vec2 to);
    mx::TweenHandle slide_;
    SceneEventHandle listener_;
    mx::Weak<BaseScene> scene_;
};
