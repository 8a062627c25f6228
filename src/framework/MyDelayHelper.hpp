#pragma once
// A one-shot timer on the game clock that lives on its own node, "delays/<style>":
// it calls its action once MySystemHelper::Now() has passed the due time, then
// destroys its node. Arming the same style again replaces the due time and action.

#include <functional>
#include <string>

#include "engine/Component.hpp"
#include "engine/DateTime.hpp"

class MyDelayHelper : public mx::Component {
public:
    static constexpr const char* kRootName = "delays";

    // Finds or makes "delays/<delay_style>" and arms it: due `duration` seconds of game
    // clock from now.
    static void DelayRunning(const std::string& delay_style, float duration, std::function<void()> action);
    void StartDelayRunning(float duration, std::function<void()> action);

    // Due time on the game clock; the largest date-time until armed, so it never fires.
    mx::DateTime system_time = mx::DateTime::MaxValue();

    void Update() override;

private:
    std::function<void()> action_;
};
