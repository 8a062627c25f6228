/*
 * Runs a step on a click and, through a routine held in schedule_, repeatedly during a press.
 */
#include "framework/UIRepeatButton.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "framework/TransformExtension.hpp"

// Turning it off here also stops a running repeat; writing the Repeat field alone does not.
void UIRepeatButton::SetRepeatButton(bool repeat) {
    Repeat = repeat;
    if (!repeat) Cancel();
}

void UIRepeatButton::OnPointerDown(mx::PointerEventData& /*e*/) {
    if (!Repeat) return;
    // A second press replaces the running repeat, so only one is active.
    Cancel();
    schedule_ = StartRoutine(RepeatSteps());
}

void UIRepeatButton::Step() {
    if (!node() || !node()->ActiveInHierarchy()) return;
    TransformExtension::DOBreathe(node());
    onClick.Invoke();
}

void UIRepeatButton::Cancel() {
    StopRoutine(schedule_);
    schedule_ = {};
}

mx::Routine UIRepeatButton::RepeatSteps() {
    // A zero or negative interval would step every frame without end; a frame is the floor.
    const double wait = std::max(0.0, static_cast<double>(interval));
    // The wait comes first, so a press shorter than the interval adds no repeat step. The interval
    // was read once above; a change applies from the next press.
    for (;;) {
        if (wait > 0)
            co_await mx::WaitSeconds(wait);
        else
            co_await mx::NextFrame();
        Step();
    }
}
