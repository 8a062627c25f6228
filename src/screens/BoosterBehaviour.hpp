#pragma once
// The counters screens put beside a currency or item: each shows the count of its
// `booster` id (set by the screen template) and follows its changes through a listener
// registered under its own instance id while it exists. The static counter shows every
// change at once; the dynamic one counts up to a rise in about half a second and shows a
// fall at once; the invisible one only shows its node while the count is above 0.

#include <string>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/DelayBehaviour.hpp"

namespace mx {
class Label;
}

class BoosterBehaviour : public DelayBehaviour {
public:
    std::string booster;

    void OnDestroy() override;

protected:
    // Registers the listener (group = instance id) that calls OnBoosterChanged.
    void Listen();
    virtual void OnBoosterChanged() = 0;
};

// The count as a label shows it, with group separators.
class StaticBoosterNumberUI : public BoosterBehaviour {
public:
    mx::Weak<mx::Label> number_label;  // from the template, else the first label here or below
    int booster_number = 0;            // the count now shown

    void Awake() override;

protected:
    void OnBoosterChanged() override;
    void Show();
};

class DynamicBoosterNumberUI : public StaticBoosterNumberUI {
public:
    // The count-up to the current count: a fall shows at once; a rise waits `delay`, then
    // climbs in steps of diff / 100 + 1, spread over `duration` seconds of game time (a
    // frame that comes late takes the steps it missed, so it lasts about `duration`).
    mx::Routine UpdateBoosterNumber(float delay, float duration);
    // Steps the last count-up took (0 for a fall shown at once).
    int last_count_up_steps = 0;

protected:
    void OnBoosterChanged() override;

private:
    mx::RoutineHandle count_up_;
};

class DynamicInvisibleBoosterNumberUI : public BoosterBehaviour {
public:
    void Awake() override;

protected:
    void OnBoosterChanged() override;
};
