/*
 * Keeps the list of enabled controllers and, once per frame pass, finds those that are dirty or
 * whose fingerprint moved, climbs from each to its layout root and rebuilds the outermost roots. A
 * rebuild runs four walks over the subtree: width inputs, width placement, height inputs, height
 * placement. It ends by storing fresh fingerprints, so its own changes do not count as new input.
 * Everything shared sits in one static State, whose list holds plain pointers; controllers
 * therefore unregister when disabled or destroyed.
 */
#include "engine/layout/LayoutRebuilder.hpp"

#include <algorithm>
#include <type_traits>

#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/layout/ILayoutElement.hpp"
#include "engine/layout/LayoutController.hpp"
#include "engine/layout/LayoutGroup.hpp"

namespace mx {
namespace {

struct State {
    std::vector<LayoutController*> controllers;
    std::size_t rebuilds = 0;
    std::vector<Node*> roots;  // the pass's layout roots, kept for their capacity
    std::uint64_t hook_generation = 0;
};

State& S() {
    static State s;
    return s;
}

bool Live(const Component* c) {
    return c && !c->IsPendingDestroy() && c->IsActiveAndEnabled();
}

bool InLayout(const Node* n) {
    return n && n->ActiveInHierarchy() && !n->IsPendingDestroy();
}

// The component as T, read from its layout roles (no cast walks the class tree).
template <class T>
T* As(Component* c) {
    // ILayoutElement is not derived from Component, so it is reached through the virtual
    // AsLayoutElement(). The group cast is valid because the LayoutGroup constructor sets the role
    // flag tested here.
    if constexpr (std::is_same_v<T, ILayoutElement>)
        return c->AsLayoutElement();
    else if constexpr (std::is_same_v<T, LayoutGroup>)
        return c->IsLayoutGroup() ? static_cast<LayoutGroup*>(c) : nullptr;
    else
        return AsLayoutController(c);
}

template <class T, class F>
void ForEachOn(const Node* n, F&& f) {
    for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
        Component* c = n->GetComponentAt(i);
        if (!Live(c)) continue;
        if (T* t = As<T>(c)) f(*t);
    }
}

void CalculateInputs(const Node* n, int axis) {
    if (!InLayout(n)) return;
    // Children come first, as a group adds up its children's sizes and would otherwise read last
    // time's totals from a nested group.
    for (std::size_t i = 0; i < n->ChildCount(); ++i) CalculateInputs(n->GetChild(i), axis);
    ForEachOn<ILayoutElement>(n, [axis](ILayoutElement& e) {
        if (axis == 0)
            e.CalculateLayoutInputHorizontal();
        else
            e.CalculateLayoutInputVertical();
    });
}

void SetLayout(const Node* n, int axis) {
    if (!InLayout(n)) return;
    // A node sizes itself before its groups place its children inside that size.
    for (bool self : {true, false})
        ForEachOn<LayoutController>(n, [axis, self](LayoutController& c) {
            if (c.IsSelfController() != self) return;
            if (axis == 0)
                c.SetLayoutHorizontal();
            else
                c.SetLayoutVertical();
        });
    // Children come last: a nested group divides the size its parent has just given it.
    for (std::size_t i = 0; i < n->ChildCount(); ++i) SetLayout(n->GetChild(i), axis);
}

bool HasGroup(const Node* n) {
    bool any = false;
    ForEachOn<LayoutGroup>(n, [&any](LayoutGroup&) { any = true; });
    return any;
}

}  // namespace

void LayoutRebuilder::Install() {
    State& s = S();
    // One hook per generation of the app's hooks; when the generation moves on, the next Register
    // adds the hook again.
    if (s.hook_generation == App::HookGeneration()) return;
    s.hook_generation = App::HookGeneration();
    App::AddFrameHook(FramePhase::AfterRoutines, [] { RunPass(); });
}

void LayoutRebuilder::Register(LayoutController* c) {
    Install();
    auto& list = S().controllers;
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

void LayoutRebuilder::Unregister(LayoutController* c) {
    std::erase(S().controllers, c);
}

// The hook generation is kept, so registering after a reset adds no second hook while the app's
// generation is the same.
void LayoutRebuilder::Reset() {
    S().controllers.clear();
    S().rebuilds = 0;
}

std::size_t LayoutRebuilder::RebuildCount() {
    return S().rebuilds;
}

// Climbs while the parent carries a live group. A row inside a column inside a plain panel gives
// the column; a node whose parent has no group is its own root.
Node* LayoutRebuilder::LayoutRoot(Node* node) {
    Node* root = node;
    while (root->Parent() && HasGroup(root->Parent())) root = root->Parent();
    return root;
}

void LayoutRebuilder::Rebuild(Node* root) {
    if (!InLayout(root)) return;
    CalculateInputs(root, 0);
    SetLayout(root, 0);
    // Height inputs are computed only after widths are set, so an element whose height depends on
    // its width reads the new one.
    CalculateInputs(root, 1);
    SetLayout(root, 1);
    // What every controller below now reads is what it laid out from.
    struct Walk {
        // A local struct of this member function, because fingerprint_ and dirty_ are private to
        // LayoutController, which befriends LayoutRebuilder; a free helper above could not reach
        // them.
        static void Run(const Node* n) {
            if (!InLayout(n)) return;
            for (std::size_t i = 0; i < n->ComponentCount(); ++i)
                if (LayoutController* c = AsLayoutController(n->GetComponentAt(i)); Live(c)) {
                    // Taken after all four walks, since these change the sizes and anchors that
                    // the fingerprint covers. A value taken earlier would differ at the next pass
                    // and cause another rebuild.
                    c->fingerprint_ = c->Fingerprint();
                    c->dirty_ = false;
                }
            for (std::size_t i = 0; i < n->ChildCount(); ++i) Run(n->GetChild(i));
        }
    };
    Walk::Run(root);
    ++S().rebuilds;
}

void LayoutRebuilder::ForceRebuild(Node* node) {
    if (node) Rebuild(node);
}

void LayoutRebuilder::MarkForRebuild(Node* node) {
    if (!node) return;
    Node* root = LayoutRoot(node);
    // Marking the root's own controllers is enough, because the pass rebuilds the whole subtree.
    // On a root with no live controller this marks nothing.
    ForEachOn<LayoutController>(root, [](LayoutController& c) { c.SetDirty(); });
}

void LayoutRebuilder::RunPass() {
    // Nothing is copied: a steady frame allocates nothing here. By index, with the size
    // read each time, as a component's setter may add or remove controllers meanwhile.
    auto& roots = S().roots;
    roots.clear();
    const auto& list = S().controllers;
    for (std::size_t i = 0; i < list.size(); ++i) {
        LayoutController* c = list[i];
        if (!Live(c) || !InLayout(c->node())) continue;
        // The dirty flag is tested first, which spares hashing a controller that is rebuilt
        // anyway.
        if (!c->dirty_ && c->Fingerprint() == c->fingerprint_) continue;
        Node* root = LayoutRoot(c->node());
        // Several changed children of one row share a root, which is listed once.
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    // A root inside another root's subtree is rebuilt with it.
    for (Node* root : roots) {
        // Roots can nest when a node without a group separates two layouts. With A above B above C
        // in the list, B and C are both skipped and A's rebuild covers them.
        bool nested = std::any_of(roots.begin(), roots.end(),
                                  [root](Node* other) { return other != root && root->IsChildOf(other); });
        if (!nested) Rebuild(root);
    }
}

}  // namespace mx
