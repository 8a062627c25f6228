#pragma once
// An event's intro step on the hub queue: its button is redrawn, and when the event says
// its button tutorial is due, the queue and input are held for 1 s and the one-button
// tutorial starts on the button (arrow angle and position given); the player's tap on the
// button runs the button's own action (the event opens) and then `tapped`, which sets the
// event's flag (a tutorial that ends without the tap sets nothing and comes again). The step answers true when it started the tutorial (the queue goes on the
// next time the hub is shown), false to let the next step run at once.

#include <functional>
#include <string>

#include "engine/Math.hpp"

class HomeScene;

class EventIntroStep {
public:
    static constexpr float kDelaySeconds = 1;

    struct Intro {
        // Redraws the button on the hub and answers whether the tutorial is due.
        std::function<bool(HomeScene*)> refresh;
        std::string button_path;  // below the hub
        float arrow_angle = 30;
        mx::Vec3 arrow_position{95, -220, 0};
        std::function<void()> tapped;
    };

    static bool Run(const Intro& intro);
};
