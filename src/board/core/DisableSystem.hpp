#pragma once
// The board's input locks: three countdowns in seconds (card input, drags, undo) and
// named locks held by drags and by the finished board. A request never shortens a
// running lock; timers run down in Tick.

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

    bool Available() const { return disable_hand_guids.empty() && disable_hand_duration <= 0; }
    bool AvailableDrag() const { return disable_drag_duration <= 0; }
    bool AvailableUndo() const { return disable_undo_duration <= 0; }

    // Drops every named lock; the timers run on.
    void Replay() { disable_hand_guids.clear(); }
    void Tick(double dt);

    float disable_drag_duration = 0;
    float disable_undo_duration = 0;
    float disable_hand_duration = 0;
    std::vector<std::string> disable_hand_guids;

private:
    static void Raise(float& timer, float duration) {
        if (duration > timer) timer = duration;
    }
};

}  // namespace board
