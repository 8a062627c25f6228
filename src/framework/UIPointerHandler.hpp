#pragma once
// Raises press, enter, release and click as widget events. Leaving the control raises
// onPointerUp too (there is no leave event of its own).

#include "engine/Component.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "framework/PointerEvent.hpp"

class UIPointerHandler : public mx::Component,
                         public mx::IPointerDownHandler,
                         public mx::IPointerUpHandler,
                         public mx::IPointerClickHandler,
                         public mx::IPointerEnterHandler,
                         public mx::IPointerExitHandler {
public:
    PointerEvent onPointerDown;
    PointerEvent onPointerEnter;
    PointerEvent onPointerUp;
    PointerEvent onPointerClick;

    void OnPointerDown(mx::PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(mx::PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(mx::PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnPointerEnter(mx::PointerEventData& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(mx::PointerEventData& e) override { onPointerUp.Invoke(e); }
};
