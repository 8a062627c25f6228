#pragma once
// Small self-contained components that screen templates attach to their objects:
//   AnimationFrameUI  flips the first image below through frame_sprites, `duration` each
//                     (a looping one holds its last frame as long as the others)
//   FadeEffect        breathes its canvas group's alpha between 1 and 0.5, a second each way
//   Marquee           shows one direct child at a time, the next every `duration`
//   SceneSound        "ui_open" as its screen opens, "ui_close" as it closes
//   ScreenOffset      moves (or grows) its rect by the top safe-area inset, in canvas units
//   DefaultScrollRect a scroll view that also tells when a drag ends (hand_drag_end)
// Times are seconds of game time.

#include <memory>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "framework/HandlerList.hpp"
#include "framework/SceneEvent.hpp"

class BaseScene;

namespace mx {
class Sprite;
}

class AnimationFrameUI : public mx::Component {
public:
    std::vector<std::shared_ptr<const mx::Sprite>> frame_sprites;
    float duration = 0.05f;
    bool loop = false;
    void Start() override;

private:
    mx::Routine Frames();
};

class FadeEffect : public mx::Component {
public:
    void Start() override;
};

class Marquee : public mx::Component {
public:
    std::vector<mx::Weak<mx::Node>> childs;
    float duration = 0.2f;
    int show_dex = 0;

    void Start() override;
    void ShowChild();

private:
    mx::Routine Cycle();
};

class SceneSound : public mx::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    mx::Weak<BaseScene> scene_;
    SceneEventHandle listener_;
};

enum class RectEdge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
enum class ModifyProperty { Position = 0, Size = 1 };

class ScreenOffset : public mx::Component {
public:
    RectEdge Edge = RectEdge::Top;
    ::ModifyProperty ModifyProperty = ::ModifyProperty::Position;
    void Start() override;
};

class DefaultScrollRect : public mx::ScrollRect {
public:
    HandlerList<> hand_drag_end;
    void OnEndDrag(mx::PointerEventData& e) override;
};
