#pragma once
// A press-and-hold button: a press starts the hold, which raises onClickUpdate(1..6) every
// 0.2 s of game time and onClick after the sixth (1.2 s). Release or leaving ends the hold
// with onClickCancel, even once the button stopped being interactable, so no hold that
// began can click after the finger is gone.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "framework/EventInt.hpp"
#include "framework/HandlerList.hpp"

class UILongButton : public mx::Component,
                     public mx::IPointerDownHandler,
                     public mx::IPointerUpHandler,
                     public mx::IPointerExitHandler {
public:
    static constexpr double kStep = 0.2;  // seconds between updates
    static constexpr int kSteps = 6;

    bool interactable = true;
    HandlerList<> onClick;
    HandlerList<> onClickStart;
    HandlerList<> onClickCancel;
    EventInt onClickUpdate;

    void OnPointerDown(mx::PointerEventData& e) override;
    void OnPointerUp(mx::PointerEventData& e) override;
    void OnPointerExit(mx::PointerEventData& e) override;
    void OnDisable() override { pressed_ = false; }

private:
    mx::Routine Hold();
    void EndHold();

    mx::RoutineHandle hold_;
    bool pressed_ = false;  // a press not yet ended by release or leave
};
