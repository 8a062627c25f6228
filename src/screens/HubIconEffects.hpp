#pragma once
// The idle animations of the hub's feature buttons, each on its button and running from the
// moment its object starts for as long as it lives (times in seconds of game time):
//   BattlePassEffect  "icon" rocks to 10 degrees, to -10, back to 0, then rests: every 8 s
//   EndlessEffect     each child of "shines" twinkles in and out every 3 s, 0.5 s after the one
//                     before it; StoreEffect is the same under the shell store's name
//   VideoEffect       "icon" hops with a squash while "background_icon" and "front_icon" bob
//                     under it: every 5 s, the first after 3 s
//   WheelEffect       "background" tilts 20 degrees, then spins back three turns and a bit
//                     (-1100 degrees): every 7 s
// A part that is missing leaves its loop out, with a warning.

#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/TweenHandle.hpp"

namespace mx {
class Node;
}

class HubIconEffect : public mx::Component {
public:
    void OnDestroy() override;

protected:
    // The child by name, or null with a warning.
    mx::Node* Part(const char* name) const;
    void Keep(mx::TweenHandle loop) { loops_.push_back(loop); }

private:
    std::vector<mx::TweenHandle> loops_;
};

class BattlePassEffect : public HubIconEffect {
public:
    mx::Weak<mx::Node> icon;
    void Start() override;
};

class EndlessEffect : public HubIconEffect {
public:
    void Start() override;
};

class StoreEffect : public EndlessEffect {};

class VideoEffect : public HubIconEffect {
public:
    mx::Weak<mx::Node> background;
    mx::Weak<mx::Node> video;
    mx::Weak<mx::Node> front;
    void Start() override;
};

class WheelEffect : public HubIconEffect {
public:
    mx::Weak<mx::Node> round_transform;
    void Start() override;
};

// The five effects in the template registry, under their class names.
void RegisterHubIconEffects();
