#pragma once
// The pointer's events and the interfaces that receive them. A component implements the
// ones it wants; an event goes to the nearest enabled component implementing it, from the
// node under the pointer up through its ancestors, skipping components inside a canvas
// group that is not interactable. Positions are screen reference pixels (1080x1920,
// bottom-left origin).

#include "engine/Math.hpp"

namespace mx {

class Node;

struct PointerEventData {
    int pointer_id = 0;             // the finger of the press (the mouse is 0)
    Vec2 position;                  // now
    Vec2 press_position;            // where the press began
    Vec2 delta;                     // since the last event
    Node* pointer_enter = nullptr;  // node under the pointer (its graphic's node)
    Node* pointer_press = nullptr;  // node of the press handler
    bool dragging = false;
    bool eligible_for_click = false;
    // Cleared by a handler in OnInitializePotentialDrag: the drag then begins at the first
    // movement instead of past the 10 px threshold (for handlers that apply their own).
    bool use_drag_threshold = true;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// At the press, to whatever would take a drag (a scroll view stops its inertia).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace mx
