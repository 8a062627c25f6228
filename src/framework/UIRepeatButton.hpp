#pragma once
// A button that also repeats while held: a click runs one step (breathe and onClick);
// a press, while Repeat is set, runs a step every `interval` seconds of game time until
// release, leaving or a re-enable.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "framework/HandlerList.hpp"

class UIRepeatButton : public mx::Component,
                       public mx::IPointerDownHandler,
                       public mx::IPointerUpHandler,
                       public mx::IPointerExitHandler,
                       public mx::IPointerClickHandler {
public:
    HandlerList<> onClick;
    float interval = 0.1f;  // seconds
    bool Repeat = true;

    void SetRepeatButton(bool repeat);

    void OnPointerDown(mx::PointerEventData& e) override;
    void OnPointerUp(mx::PointerEventData& /*e*/) override { Cancel(); }
    void OnPointerExit(mx::PointerEventData& /*e*/) override { Cancel(); }
    void OnPointerClick(mx::PointerEventData& /*e*/) override { Step(); }
    void OnEnable() override { Cancel(); }

private:
    void Step();
    void Cancel();
    mx::Routine RepeatSteps();

    mx::RoutineHandle schedule_;
};
