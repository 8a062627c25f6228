#include "engine/layout/LayoutController.hpp"

#include <bit>

#include "engine/Node.hpp"
#include "engine/layout/ILayoutElement.hpp"
#include "engine/layout/LayoutGroup.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/layout/LayoutUtility.hpp"

namespace mx {

LayoutController::~LayoutController() {
    if (registered_) LayoutRebuilder::Unregister(this);
}

void LayoutController::OnEnable() {
    dirty_ = true;
    if (!registered_) LayoutRebuilder::Register(this);
    registered_ = true;
}

void LayoutController::OnDisable() {
    if (registered_) LayoutRebuilder::Unregister(this);
    registered_ = false;
    // The parent's layout loses or changes a member when this one stops sizing.
    if (node() && node()->Parent()) LayoutRebuilder::MarkForRebuild(node()->Parent());
}

void LayoutController::Hasher::Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h_ ^= (v >> (i * 8)) & 0xFF;
        h_ *= 1099511628211ull;
    }
}

void LayoutController::Hasher::Add(float v) {
    Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v)));
}

namespace {

// A node's own element sizes, except those of layout groups: theirs follow from their
// children, which their own fingerprints cover.
void HashElements(LayoutController::Hasher& h, const Node* n) {
    for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
        Component* c = n->GetComponentAt(i);
        if (!c || c->IsPendingDestroy() || !c->IsActiveAndEnabled() || c->IsLayoutGroup()) continue;
        if (ILayoutElement* e = c->AsLayoutElement()) {
            h.Add(e->MinWidth());
            h.Add(e->PreferredWidth());
            h.Add(e->FlexibleWidth());
            h.Add(e->MinHeight());
            h.Add(e->PreferredHeight());
            h.Add(e->FlexibleHeight());
        }
    }
}

// Positions are left out: a child moved by a tween keeps its move until something the
// layout reads changes.
void HashRect(LayoutController::Hasher& h, const Node* n) {
    h.Add(n->RectSize());
    h.Add(n->anchor_min);
    h.Add(n->anchor_max);
    h.Add(n->pivot);
}

}  // namespace

std::uint64_t LayoutController::Fingerprint() const {
    Hasher h;
    HashSettings(h);
    const Node* n = node();
    if (!n) return h.Value();
    HashRect(h, n);
    HashElements(h, n);
    if (ReadsChildren()) {
        for (std::size_t i = 0; i < n->ChildCount(); ++i) {
            const Node* c = n->GetChild(i);
            // A child on its way out counts as gone already, so its removal at the end of
            // the frame changes nothing more.
            if (c->IsPendingDestroy()) continue;
            h.Add(static_cast<const void*>(c));
            bool in = c->ActiveSelf() && !LayoutUtility::IgnoresLayout(c);
            h.Add(in);
            if (!in) continue;
            HashRect(h, c);
            HashElements(h, c);
        }
    }
    return h.Value();
}

}  // namespace mx
