#include "engine/ui/EventSystem.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {
namespace {

// One press: the finger that made it, followed until it lifts.
struct Pointer {
    bool active = false;
    int finger = 0;
    bool use_threshold = true;
    Vec2 press_position, last_position;
    Weak<Node> press_node;
    Weak<Node> over_node;
    Weak<Node> through;  // a press handed on looks through this subtree from then on
    Weak<Component> press, click, drag, hover;
    bool dragging = false;
    bool eligible = false;
};

struct State {
    bool enabled = true;
    // Active presses, oldest first. Handlers may hand a press on or switch the system off
    // while it is being processed, so entries are only ever added before the events of a
    // frame go out and only removed after, and each is reached by index.
    std::vector<Pointer> pointers;
};

State& S() {
    static State s;
    return s;
}

Pointer* Find(int finger) {
    for (Pointer& p : S().pointers)
        if (p.active && p.finger == finger) return &p;
    return nullptr;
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

// An event goes to every handler of its kind on the target's object, in component order,
// as the object receives it (a button's click beside its sound and its light); one that an
// earlier handler destroyed or switched off is passed over.
template <class I, class F>
void Send(Component* target, F&& f) {
    if (!target || target->IsPendingDestroy() || !target->IsActiveAndEnabled()) return;
    Node* n = target->node();
    // Held first, then called: a handler may add or remove components. A drag sends every
    // frame, so a few are held without allocating.
    std::array<Weak<Component>, 4> held;
    std::vector<Weak<Component>> more;
    std::size_t count = 0;
    for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
        Component* c = n->GetComponentAt(i);
        if (!c || c->IsPendingDestroy() || !c->IsActiveAndEnabled() || !dynamic_cast<I*>(c)) continue;
        if (count < held.size())
            held[count] = c;
        else
            more.emplace_back(c);
        ++count;
    }
    auto call = [&f](const Weak<Component>& w) {
        Component* c = w.Get();
        if (!c || c->IsPendingDestroy() || !c->IsActiveAndEnabled()) return;
        if (auto* h = dynamic_cast<I*>(c)) f(*h);
    };
    for (std::size_t i = 0; i < std::min(count, held.size()); ++i) call(held[i]);
    for (const Weak<Component>& w : more) call(w);
}

PointerEventData Data(const Pointer& p, Vec2 pos, Vec2 delta) {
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

void SetHover(Pointer& p, Node* over, Vec2 pos) {
    p.over_node = over;
    Component* next = FindHover(over);
    Component* prev = p.hover.Get();
    if (next == prev) return;
    auto e = Data(p, pos, {});
    p.hover = next;
    Send<IPointerExitHandler>(prev, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    Send<IPointerEnterHandler>(next, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

// What the press meets at pos: the topmost graphic, or for a press handed on, the topmost
// one outside the subtree it was handed on from.
Node* HitNode(const Pointer& p, Vec2 pos) {
    Node* through = p.through.Get();
    if (!through) {
        Graphic* g = UiSystem::Raycast(pos);
        return g ? g->node() : nullptr;
    }
    for (Graphic* g : UiSystem::RaycastAll(pos))
        if (!g->node()->IsChildOf(through)) return g->node();
    return nullptr;
}

// Ends the press: release to the pressed handler, a click when allowed, the end of a drag,
// exit. The pointer is marked done; it leaves the list once the frame's events are out.
void Finish(std::size_t index, Vec2 pos, bool allow_click) {
    Pointer p = S().pointers[index];
    S().pointers[index].active = false;
    auto e = Data(p, pos, {});
    Component* press = p.press.Get();
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (allow_click && p.eligible && press) {
        Component* here = FindHandler<IPointerClickHandler>(p.over_node.Get());
        if (here && here == p.click.Get())
            Send<IPointerClickHandler>(here, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (p.dragging) Send<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    Send<IPointerExitHandler>(p.hover.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
}

// Handlers of a press on `node` (press_node, click, press and drag set; nothing sent).
void Aim(Pointer& p, Node* node) {
    p.press_node = node;
    p.click = FindHandler<IPointerClickHandler>(node);
    Component* down = FindHandler<IPointerDownHandler>(node);
    p.press = down ? down : p.click.Get();
    p.drag = FindHandler<IDragHandler>(node);
    p.dragging = false;
    p.eligible = true;
    p.use_threshold = true;
}

// The pointer-down to the press's handler, then the drag handler's chance to take the drag.
// A handler that hands the press on meanwhile has sent the new target its own pointer-down.
void Press(std::size_t index, Vec2 pos) {
    const Node* aimed = S().pointers[index].press_node.Get();
    {
        Pointer& p = S().pointers[index];
        auto e = Data(p, pos, {});
        Component* down = FindHandler<IPointerDownHandler>(p.press_node.Get());
        Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    }
    Pointer& p = S().pointers[index];
    if (!p.active || p.press_node.Get() != aimed) return;
    auto init = Data(p, pos, {});
    Send<IInitializePotentialDragHandler>(
        p.drag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(init); });
    S().pointers[index].use_threshold = init.use_drag_threshold;
}

void Follow(std::size_t index) {
    const int finger = S().pointers[index].finger;
    const Vec2 pos = Input::FingerPosition(finger);
    {
        Pointer& p = S().pointers[index];
        const Vec2 delta = pos - p.last_position;
        if (delta.x != 0 || delta.y != 0) {
            SetHover(p, HitNode(p, pos), pos);
            if (p.drag && !p.dragging &&
                (!p.use_threshold || (pos - p.press_position).Length() > EventSystem::kDragThreshold)) {
                p.dragging = true;
                auto e = Data(p, pos, delta);
                Send<IBeginDragHandler>(p.drag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
                Pointer& q = S().pointers[index];
                // A drag taken by another handler (a scroll view) cancels the press below it.
                if (q.active && q.press.Get() != q.drag.Get()) {
                    auto up = Data(q, pos, {});
                    Component* press = q.press.Get();
                    q.press.Reset();
                    q.eligible = false;
                    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
                }
            }
            Pointer& q = S().pointers[index];
            if (q.active && q.dragging) {
                auto e = Data(q, pos, delta);
                Send<IDragHandler>(q.drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
            }
            S().pointers[index].last_position = pos;
        }
    }
    Pointer& p = S().pointers[index];
    if (!p.active) return;
    if (Input::FingerUp(finger) || !Input::FingerHeld(finger)) {
        // What lies under the release now decides the click, not what lay there at the press.
        p.over_node = HitNode(p, pos);
        Finish(index, pos, true);
    }
}

}  // namespace

bool EventSystem::IsEnabled() {
    return S().enabled;
}

void EventSystem::SetEnabled(bool on) {
    auto& s = S();
    if (s.enabled == on) return;
    s.enabled = on;
    if (!on)
        for (std::size_t i = 0; i < s.pointers.size(); ++i)
            if (s.pointers[i].active) Finish(i, s.pointers[i].last_position, false);
}

bool EventSystem::BackPressed() {
    return Input::BackPressed();
}

Node* EventSystem::PressedNode() {
    for (const Pointer& p : S().pointers)
        if (p.active) return p.press_node.Get();
    return nullptr;
}

int EventSystem::PressedFinger() {
    for (const Pointer& p : S().pointers)
        if (p.active) return p.finger;
    return -1;
}

bool EventSystem::HandOver(int finger, Node* target, Node* through) {
    Pointer* p = Find(finger);
    if (!p || !target) return false;
    const Vec2 pos = p->last_position;
    p->through = through;
    Aim(*p, target);
    SetHover(*p, target, pos);
    p = Find(finger);
    if (!p) return false;
    auto e = Data(*p, pos, {});
    Component* down = FindHandler<IPointerDownHandler>(target);
    Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    if ((p = Find(finger)) == nullptr) return true;
    auto init = Data(*p, pos, {});
    Send<IInitializePotentialDragHandler>(
        p->drag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(init); });
    if ((p = Find(finger)) != nullptr) p->use_threshold = init.use_drag_threshold;
    return true;
}

void EventSystem::Reset() {
    const bool enabled = S().enabled;  // the switch belongs to whoever turned it off
    S() = State{};
    S().enabled = enabled;
}

void EventSystem::Process() {
    auto& s = S();
    if (!s.enabled) return;
    const bool multi = Input::Instance().MultiTouchEnabled();
    // New presses: with multi-touch every finger that went down, else one while none is held.
    const std::size_t followed = s.pointers.size();
    for (const Touch& t : Input::Touches()) {
        if (t.phase != TouchPhase::Began || Find(t.finger_id)) continue;
        const bool any = std::any_of(s.pointers.begin(), s.pointers.end(), [](const Pointer& p) { return p.active; });
        if (!multi && any) break;
        Pointer p;
        p.active = true;
        p.finger = t.finger_id;
        p.press_position = p.last_position = t.position;
        s.pointers.push_back(p);
        if (!multi) break;
    }
    // Presses already followed move and lift; new ones press (the same frame as a finger
    // lifting is no move for a press begun now).
    for (std::size_t i = 0; i < s.pointers.size(); ++i) {
        if (!S().enabled) break;
        if (!s.pointers[i].active) continue;
        if (i < followed) {
            Follow(i);
            continue;
        }
        Pointer& p = s.pointers[i];
        const Vec2 pos = p.press_position;
        Node* hit = HitNode(p, pos);
        Aim(p, hit);
        SetHover(s.pointers[i], hit, pos);
        if (s.pointers[i].active) Press(i, pos);
    }
    s.pointers.erase(std::remove_if(s.pointers.begin(), s.pointers.end(), [](const Pointer& p) { return !p.active; }),
                     s.pointers.end());
}

}  // namespace mx
