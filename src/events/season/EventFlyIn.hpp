#pragma once
// The "+N" fly-in of a hub queue step: an event's number flies into its hub button. The
// step holds the queue and input for 0.25 s, then a copy of the template (its label, or
// its child `text_path`, reading the text) starts 2 units beside the button in world space,
// moves 2.5 units out in 0.3 s, onto the button in 0.4 s, plays the sound and goes; the
// button punches to 1.1 and back in 0.15 s each. Meanwhile the hub and the live aquarium
// take no touches. The locks are guards of the flight's routine on the hub, so they are
// released and the queue run on once, whether the flight ends, the hub goes first or the
// template is missing (then the number arrives without its flight, with a warning).
// Nothing here credits anything: the caller has already kept the number in the record.

#include <string>
#include <string_view>

class HomeScene;
namespace mx {
class Node;
}

class EventFlyIn {
public:
    static constexpr float kHoldSeconds = 0.25f;
    static constexpr float kOutSeconds = 0.3f;
    static constexpr float kInSeconds = 0.4f;
    static constexpr float kPunchSeconds = 0.15f;
    static constexpr float kStartDistance = 2;  // world units beside the button
    static constexpr float kOutDistance = 2.5f;

    enum class Side { Left = -1, Right = 1 };

    struct Options {
        std::string template_name;  // "level_reward_battle_pass.prefab"
        std::string text;           // "+5"
        std::string text_path;      // the label's child path in the template; empty: the first label
        Side side = Side::Left;
        std::string sound = "home_puzzle_collect";
        float start_distance = kStartDistance;  // world units beside the button at the start
        float out_distance = kOutDistance;      // and at the end of the first move
    };

    // The queue step itself: false (nothing to wait for) without a hub or a button, else
    // true; the flight runs the queue on at its end.
    static bool Run(HomeScene* hub, mx::Node* button, Options options);
};
