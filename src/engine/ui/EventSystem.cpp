#include "engine/ui/EventSystem.hpp"

#include "engine/Component.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {
namespace {

struct Pointer {
    bool enabled = true;
    bool active = false;  // a press is in progress
    int finger = 0;       // the finger followed; other fingers are ignored meanwhile
    bool use_threshold = true;
    Vec2 press_position, last_position;
    Weak<Node> press_node;
    Weak<Node> over_node;
    Weak<Component> press, click, drag, hover;
    bool dragging = false;
    bool eligible = false;
};

Pointer& P() {
    static Pointer p;
    return p;
}

template <class I>
Component* FindHandler(Node* from) {
    for (Node* n = from; n; n = n->Parent()) {
        if (!CanvasGroup::GroupsAllowInteraction(n)) continue;
        for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
            Component* c = n->GetComponentAt(i);
            if (!c || c->IsPendingDestroy() || !c->IsActiveAndEnabled()) continue;
            if (dynamic_cast<I*>(c)) return c;
        }
    }
    return nullptr;
}

Component* FindHover(Node* from) {
    for (Node* n = from; n; n = n->Parent()) {
        if (!CanvasGroup::GroupsAllowInteraction(n)) continue;
        for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
            Component* c = n->GetComponentAt(i);
            if (!c || c->IsPendingDestroy() || !c->IsActiveAndEnabled()) continue;
            if (dynamic_cast<IPointerEnterHandler*>(c) || dynamic_cast<IPointerExitHandler*>(c)) return c;
        }
    }
    return nullptr;
}

template <class I, class F>
void Send(Component* target, F&& f) {
    if (!target || target->IsPendingDestroy() || !target->IsActiveAndEnabled()) return;
    if (auto* h = dynamic_cast<I*>(target)) f(*h);
}

PointerEventData Data(Vec2 pos, Vec2 delta) {
    auto& p = P();
    PointerEventData e;
    e.pointer_id = p.finger;
    e.use_drag_threshold = p.use_threshold;
    e.position = pos;
    e.press_position = p.press_position;
    e.delta = delta;
    e.pointer_enter = p.over_node.Get();
    e.pointer_press = p.press ? p.press->node() : nullptr;
    e.dragging = p.dragging;
    e.eligible_for_click = p.eligible;
    return e;
}

void SetHover(Node* over, Vec2 pos) {
    auto& p = P();
    p.over_node = over;
    Component* next = FindHover(over);
    Component* prev = p.hover.Get();
    if (next == prev) return;
    auto e = Data(pos, {});
    Send<IPointerExitHandler>(prev, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    p.hover = next;
    Send<IPointerEnterHandler>(next, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

Node* HitNode(Vec2 pos) {
    Graphic* g = UiSystem::Raycast(pos);
    return g ? g->node() : nullptr;
}

// Ends the press: release to the pressed handler, a click when allowed, the end of a drag, exit.
void Finish(Vec2 pos, bool allow_click) {
    auto& p = P();
    auto e = Data(pos, {});
    Component* press = p.press.Get();
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (allow_click && p.eligible && press) {
        Component* here = FindHandler<IPointerClickHandler>(p.over_node.Get());
        if (here && here == p.click.Get())
            Send<IPointerClickHandler>(here, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (p.dragging) Send<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    Send<IPointerExitHandler>(p.hover.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    bool enabled = p.enabled;
    p = Pointer{};
    p.enabled = enabled;
}

}  // namespace

bool EventSystem::IsEnabled() {
    return P().enabled;
}

void EventSystem::SetEnabled(bool on) {
    auto& p = P();
    if (p.enabled == on) return;
    if (!on && p.active) Finish(p.last_position, false);
    p.enabled = on;
}

bool EventSystem::BackPressed() {
    return Input::BackPressed();
}

Node* EventSystem::PressedNode() {
    return P().active ? P().press_node.Get() : nullptr;
}

int EventSystem::PressedFinger() {
    return P().active ? P().finger : -1;
}

void EventSystem::Reset() {
    bool enabled = P().enabled;  // the switch belongs to whoever turned it off
    P() = Pointer{};
    P().enabled = enabled;
}

void EventSystem::Process() {
    auto& p = P();
    if (!p.enabled) return;
    if (!p.active) {
        // A new press: the finger that went down this frame (one change per frame at most).
        const Touch* began = nullptr;
        for (const Touch& t : Input::Touches())
            if (t.phase == TouchPhase::Began) {
                began = &t;
                break;
            }
        if (!began) return;
        const Vec2 pos = began->position;
        Node* hit = HitNode(pos);
        p.active = true;
        p.finger = began->finger_id;
        p.use_threshold = true;
        p.press_position = p.last_position = pos;
        p.press_node = hit;
        p.eligible = true;
        SetHover(hit, pos);
        auto e = Data(pos, {});
        Component* down = FindHandler<IPointerDownHandler>(hit);
        Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        p.click = FindHandler<IPointerClickHandler>(hit);
        p.press = down ? down : p.click.Get();
        Component* drag = FindHandler<IDragHandler>(hit);
        p.drag = drag;
        auto init = Data(pos, {});
        Send<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(init); });
        p.use_threshold = init.use_drag_threshold;
        return;
    }
    const Vec2 pos = Input::FingerPosition(p.finger);
    Vec2 delta = pos - p.last_position;
    if (delta.x != 0 || delta.y != 0) {
        SetHover(HitNode(pos), pos);
        if (p.drag && !p.dragging &&
            (!p.use_threshold || (pos - p.press_position).Length() > kDragThreshold)) {
            p.dragging = true;
            auto e = Data(pos, delta);
            Send<IBeginDragHandler>(p.drag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            // A drag taken by another handler (a scroll view) cancels the press below it.
            if (p.press.Get() != p.drag.Get()) {
                auto up = Data(pos, {});
                Send<IPointerUpHandler>(p.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
                p.press.Reset();
                p.eligible = false;
            }
        }
        if (p.dragging) {
            auto e = Data(pos, delta);
            Send<IDragHandler>(p.drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
        }
        p.last_position = pos;
    }
    if (Input::FingerUp(p.finger) || !Input::FingerHeld(p.finger)) {
        // What lies under the release now decides the click, not what lay there at the press.
        p.over_node = HitNode(pos);
        Finish(pos, true);
    }
}

}  // namespace mx
