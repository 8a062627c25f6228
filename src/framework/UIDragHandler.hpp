#pragma once
// Raises the start of a drag and every drag movement as widget events.

#include "engine/Component.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "framework/PointerEvent.hpp"

class UIDragHandler : public mx::Component, public mx::IBeginDragHandler, public mx::IDragHandler {
public:
    PointerEvent onBeginDrag;
    PointerEvent onDrag;

    void OnBeginDrag(mx::PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(mx::PointerEventData& e) override { onDrag.Invoke(e); }
};
