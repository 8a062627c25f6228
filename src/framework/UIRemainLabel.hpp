#pragma once
// The countdown of a timed feature on a text: shows the time left until an end on the
// game clock, refreshed every second of game time (so it pauses with game time), and calls
// `over` once it has run out. Plain content, a new countdown or the node's end stop it; a
// label hidden meanwhile (or set while hidden) counts on once it is shown.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.hpp"
#include "framework/DelayBehaviour.hpp"

namespace mx {
class Label;
}

class UIRemainLabel : public DelayBehaviour {
public:
    using Action = std::function<void()>;

    // endTicks: 100 ns ticks since 0001-01-01.
    void SetString(std::int64_t endTicks, Action over = nullptr, Action update = nullptr);
    void SetString(mx::DateTime endTime, Action over = nullptr, Action update = nullptr);
    // format_string holds "{0}" for the remaining time.
    void SetString(std::string format_string, mx::DateTime endTime, Action over = nullptr,
                   Action update = nullptr);
    void SetString(std::string_view content);

    bool Counting() const { return static_cast<bool>(timer_) && !RoutineEnded(timer_); }

    void OnEnable() override;

private:
    struct Countdown {
        std::string format_string;
        mx::DateTime endTime;
        Action over;
        Action update;
    };
    void StartCountdown();
    void Show(const std::string& text);
    std::string Text(const std::string& format_string, mx::DateTime endTime) const;
    void Stop();

    mx::RoutineHandle timer_;
    std::optional<Countdown> pending_;
};
