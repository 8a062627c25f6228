#pragma once
// The board's input locks: three countdowns in seconds (card input, drags, undo) and
// named locks held by drags and by the finished board. A request never shortens a
// running lock; timers run down in Tick. The countdowns are doubles, as frame times are,
// and a lock within a microsecond of its end is free: 0.1 s run down by sixtieths would
// otherwise stay a hair above 0 (float or double rounding) into a seventh frame.

#include <string>
#include <string_view>
#include <vector>

namespace board {

class DisableSystem {
public:
    DisableSystem() { disable_hand_guids.reserve(8); }

    void Disable(float duration) { Raise(disable_hand_duration, duration); }
    void DisableDrag(float duration) { Raise(disable_drag_duration, duration); }
    void DisableUndo(float duration) { Raise(disable_undo_duration, duration); }
    // Each name is held at most once.
    void Disable(std::string_view guid);
    void Release(std::string_view guid);
    bool Holds(std::string_view guid) const;

    static constexpr double kFreeWithin = 1e-6;

    bool Available() const { return disable_hand_guids.empty() && disable_hand_duration <= kFreeWithin; }
    bool AvailableDrag() const { return disable_drag_duration <= kFreeWithin; }
    bool AvailableUndo() const { return disable_undo_duration <= kFreeWithin; }

    // Drops every named lock; the timers run on.
    void Replay() { disable_hand_guids.clear(); }
    void Tick(double dt);

    double disable_drag_duration = 0;
    double disable_undo_duration = 0;
    double disable_hand_duration = 0;
    std::vector<std::string> disable_hand_guids;

private:
    static void Raise(double& timer, float duration) {
        if (duration > timer) timer = duration;
    }
};

}  // namespace board
