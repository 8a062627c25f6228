/*
 * Keeps on-screen counters in step with the counts in BoosterHelper. Awake registers a listener
 * through Listen, changes arrive at OnBoosterChanged, and OnDestroy removes the listener by the
 * same instance id. The counting variant keeps the shown value in booster_number and raises it in
 * a routine up to the count read when that routine began.
 */
#include "screens/BoosterBehaviour.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Label.hpp"
#include "framework/StringExtension.hpp"
#include "screens/BoosterHelper.hpp"

void BoosterBehaviour::Listen() {
    mx::Weak<BoosterBehaviour> self(this);
    BoosterHelper::AddBoosterListener(
        booster, InstanceId(),
        [self] {
            if (BoosterBehaviour* b = self.Get()) b->OnBoosterChanged();
        },
        this);
}

void BoosterBehaviour::OnDestroy() {
    BoosterHelper::RemoveBoosterListener(InstanceId());
}

void StaticBoosterNumberUI::Awake() {
    if (!number_label) number_label = node()->GetComponentInChildren<mx::Label>(true);
    Listen();
    booster_number = BoosterHelper::GetBoosterNumber(booster);
    Show();
}

void StaticBoosterNumberUI::OnBoosterChanged() {
    booster_number = BoosterHelper::GetBoosterNumber(booster);
    Show();
}

void StaticBoosterNumberUI::Show() {
    if (mx::Label* label = number_label.Get()) label->SetText(StringExtension::ToLongString(booster_number));
}

void DynamicBoosterNumberUI::OnBoosterChanged() {
    if (!node()->ActiveInHierarchy()) {
        StaticBoosterNumberUI::OnBoosterChanged();
        return;
    }
    // Two routines would both raise booster_number, so the old one is stopped. The new climb goes
    // on from the number already reached.
    if (count_up_) StopRoutine(count_up_);
    count_up_ = StartRoutine(UpdateBoosterNumber(0, 0.5f));
}

mx::Routine DynamicBoosterNumberUI::UpdateBoosterNumber(float delay, float duration) {
    const int target = BoosterHelper::GetBoosterNumber(booster);
    last_count_up_steps = 0;
    if (booster_number >= target) {
        booster_number = target;
        Show();
        co_return;
    }
    if (delay > 0) co_await mx::WaitSeconds(delay);
    const int diff = target - booster_number;
    // This makes at most 100 steps: a rise of 250 gives step 3 and an interval of 0.5 / 83 s, and
    // the 84th step is cut to 1. For a diff of 1 or more, step never exceeds diff, so the divisor
    // below is not zero.
    const int step = diff / 100 + 1;
    const double interval = static_cast<double>(duration) / (diff / step);
    double due = mx::Time::GameTime() + interval;
    while (booster_number < target) {
        const double left = due - mx::Time::GameTime();
        if (left > 1e-9) co_await mx::WaitSeconds(left);
        // A frame longer than the interval takes several steps before one Show. The 1e-9 absorbs
        // rounding in the time sums.
        while (booster_number < target && mx::Time::GameTime() + 1e-9 >= due) {
            booster_number = std::min(booster_number + step, target);
            ++last_count_up_steps;
            due += interval;
        }
        Show();
    }
}

void DynamicInvisibleBoosterNumberUI::Awake() {
    Listen();
    OnBoosterChanged();
}

// Hiding the node leaves the listener registered, since only OnDestroy removes it, so a later gain
// can show the node again.
void DynamicInvisibleBoosterNumberUI::OnBoosterChanged() {
    node()->SetActive(BoosterHelper::GetBoosterNumber(booster) > 0);
}
