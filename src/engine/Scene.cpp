/*
 * Turns activation, destruction and the frame phases into ordered callbacks on components, all
 * working on one shared store of root nodes, component slots and queued destroys. Destroy only
 * marks and queues; RunDestroys later makes the calls and frees the objects. Callbacks can add,
 * remove or switch nodes and components, so node walks hold weak references and registry walks go
 * by index over slots that may turn null. Compaction shifts those slots, so it waits until no walk
 * is in progress.
 */
#include "engine/Scene.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/RoutineScheduler.hpp"
#include "engine/SceneData.hpp"

namespace mx {
namespace detail {

SceneData& Scene() {
    static SceneData data;
    return data;
}

void Lifecycle::ActivateComponent(Component* c) {
    // The flag is set before the call, so an Awake that switches its own node off and on does not
    // run twice, and one that throws is not retried. Awake ignores enabled; only OnEnable depends
    // on it.
    if (!c->awoken_) {
        c->awoken_ = true;
        SafeCall(c, "Awake", [c] { c->Awake(); });
    }
    if (c->pending_destroy_ || c->enable_called_) return;
    if (c->enabled && c->node_->active_in_hierarchy_) {
        c->enable_called_ = true;
        SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void Lifecycle::DeactivateComponent(Component* c) {
    if (c->enable_called_) {
        c->enable_called_ = false;
        SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
    }
    // Done even when OnEnable never ran, and after OnDisable, so a routine started there is
    // cancelled too.
    c->CancelRoutines();
}

namespace {

// Pre-order list of the nodes whose in-hierarchy state follows `node`'s.
void CollectSubtree(Node* node, bool activating, std::vector<Weak<Node>>& out) {
    // The first node goes in untested. Switching on follows each child's own switch, because the
    // in-hierarchy flags are still off: with B off under A, B and everything below it are skipped.
    // Switching off follows the in-hierarchy flag, so branches already off are left alone.
    out.emplace_back(node);
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Node* child = node->GetChild(i);
        if (activating ? child->ActiveSelf() : child->ActiveInHierarchy())
            CollectSubtree(child, activating, out);
    }
}

struct RegistryWalk {
    RegistryWalk() { ++Scene().iterating; }
    ~RegistryWalk() { --Scene().iterating; }
};

}  // namespace

// The whole subtree's flags change first, so a parent's Awake sees its children
// active; then the calls go parent before children, components in the order added.
void Lifecycle::ActivateTree(Node* node) {
    std::vector<Weak<Node>> nodes;
    CollectSubtree(node, true, nodes);
    for (auto& w : nodes) w.Get()->active_in_hierarchy_ = true;
    for (auto& w : nodes) {
        Node* n = w.Get();
        if (!n) continue;
        std::size_t count = n->components_.size();
        for (std::size_t i = 0; i < count && i < n->components_.size(); ++i) {
            if (!n->active_in_hierarchy_) break;  // a callback switched it off again
            ActivateComponent(n->components_[i].get());
        }
    }
}

void Lifecycle::DeactivateTree(Node* node) {
    std::vector<Weak<Node>> nodes;
    CollectSubtree(node, false, nodes);
    for (auto& w : nodes) w.Get()->active_in_hierarchy_ = false;
    for (auto& w : nodes) {
        Node* n = w.Get();
        if (!n) continue;
        std::size_t count = n->components_.size();
        for (std::size_t i = 0; i < count && i < n->components_.size(); ++i) {
            if (n->active_in_hierarchy_) break;
            DeactivateComponent(n->components_[i].get());
        }
    }
}

void Lifecycle::DestroyNodeNow(Node* node) {
    // The calls below can end with this very node destroyed, so the guard is tested before the
    // node is used again.
    Weak<Node> guard(node);
    if (node->active_in_hierarchy_) DeactivateTree(node);
    if (!guard) return;
    // Destroy calls, parent before children.
    std::vector<Weak<Node>> nodes;
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        nodes.emplace_back(n);
        // Pushed in reverse so the first child is popped first: children A, B go on as B, A, and
        // A's whole subtree is listed before B. Inactive nodes are listed too.
        for (std::size_t i = n->children_.size(); i-- > 0;) stack.push_back(n->children_[i].get());
    }
    for (auto& w : nodes) {
        Node* n = w.Get();
        if (!n) continue;
        // The size is read on each turn, so a component that an OnDestroy adds to this node is
        // reached as well.
        for (std::size_t i = 0; i < n->components_.size(); ++i) {
            Component* c = n->components_[i].get();
            c->CancelRoutines();
            if (c->awoken_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    if (!guard) return;
    auto owned = node->DetachFromOwner();
    owned.reset();
}

void Lifecycle::DestroyComponentNow(Component* c) {
    Weak<Component> guard(c);
    if (c->enable_called_) {
        c->enable_called_ = false;
        SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
    }
    c->CancelRoutines();
    if (c->awoken_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    if (!guard) return;
    auto& list = c->node_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& u) { return u.get() == c; });
    if (it == list.end()) return;
    // Taken out of the list before it is freed, so its destructor runs against a list that no
    // longer holds it.
    auto owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

void Lifecycle::CompactRegistry() {
    auto& s = Scene();
    // A walk holds an index into the registry, and moving entries down under it would make it skip
    // some.
    if (s.iterating > 0 || s.holes == 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.registry.size(); ++i) {
        Component* c = s.registry[i];
        if (!c) continue;
        // Slots [A, null, B] become [A, B] and B's index goes from 2 to 1; creation order is kept.
        c->registry_index_ = out;
        s.registry[out++] = c;
    }
    s.registry.resize(out);
    s.holes = 0;
}

}  // namespace detail

namespace {

using detail::Lifecycle;
using detail::RegistryWalk;
using detail::SafeCall;

// A disabled component is called too; only its node's state can rule it out. The length is taken
// once, so components made by a callback are left out. The inner block ends the walk before
// CompactRegistry, which would otherwise return without compacting.
template <class F>
void Broadcast(const char* what, bool active_only, F&& call) {
    auto& reg = detail::Scene().registry;
    {
        RegistryWalk walk;
        for (std::size_t i = 0, n = reg.size(); i < n; ++i) {
            Component* c = reg[i];
            if (!c || !c->Awoken() || c->IsPendingDestroy()) continue;
            if (active_only && !c->node()->ActiveInHierarchy()) continue;
            SafeCall(c, what, [&] { call(c); });
        }
    }
    Lifecycle::CompactRegistry();
}

}  // namespace

const std::vector<Component*>& Scene::Registry() {
    return detail::Scene().registry;
}

Node* Scene::FindRoot(std::string_view name) {
    for (auto& r : detail::Scene().roots)
        if (!r->pending_destroy_ && r->name == name) return r.get();
    return nullptr;
}

Node* Scene::Find(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "UI/Menu/Play" the root is "UI" and "Menu/Play" is left to Node::Find. Only the first
    // root named "UI" is searched, even when a second one has the path.
    auto slash = path.find('/');
    Node* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->Find(path.substr(slash + 1));
}

std::size_t Scene::RootCount() {
    return detail::Scene().roots.size();
}

Node* Scene::GetRoot(std::size_t index) {
    auto& roots = detail::Scene().roots;
    return index < roots.size() ? roots[index].get() : nullptr;
}

std::size_t Scene::ComponentCount() {
    return detail::Scene().registry.size() - detail::Scene().holes;
}

void Scene::Clear() {
    std::vector<Node*> doomed;
    for (auto& r : detail::Scene().roots)
        if (!r->persistent) doomed.push_back(r.get());
    for (Node* n : doomed) mx::Destroy(n);
}

void Scene::DestroyAll() {
    auto& s = detail::Scene();
    // Destroy calls may make new nodes (a singleton asked for once more); a few rounds
    // take those too, then whatever is left goes without calls.
    for (int round = 0; round < 8 && !s.roots.empty(); ++round) {
        std::vector<Node*> roots;
        for (auto& r : s.roots) roots.push_back(r.get());
        for (Node* r : roots) mx::Destroy(r);
        RunDestroys();
    }
    if (!s.roots.empty()) {
        log::Warningf("[Scene] {} nodes made during teardown were dropped without destroy calls",
                      s.roots.size());
        auto roots = std::move(s.roots);
        s.roots.clear();
        roots.clear();
    }
    s.pending.clear();
    Lifecycle::CompactRegistry();
    detail::RoutineScheduler::Clear();
}

void Scene::RunStarts() {
    auto& reg = detail::Scene().registry;
    {
        RegistryWalk walk;
        // Components made by a Start get theirs in the same pass.
        for (std::size_t i = 0; i < reg.size(); ++i) {
            Component* c = reg[i];
            if (!c || c->started_ || c->pending_destroy_ || !c->IsActiveAndEnabled()) continue;
            // Set before the call, so a Start that throws is not run again. Inactive or disabled
            // components stay unstarted and are tried on a later pass.
            c->started_ = true;
            SafeCall(c, "Start", [c] { c->Start(); });
        }
    }
    Lifecycle::CompactRegistry();
}

void Scene::RunUpdates() {
    auto& reg = detail::Scene().registry;
    // Held to the end of the function, so gaps left here stay until a later phase compacts.
    // Components without a Start so far are passed over, which keeps Start ahead of the first
    // Update.
    RegistryWalk walk;
    for (std::size_t i = 0, n = reg.size(); i < n; ++i) {
        Component* c = reg[i];
        if (!c || !c->started_ || c->pending_destroy_ || !c->IsActiveAndEnabled()) continue;
        SafeCall(c, "Update", [c] { c->Update(); });
    }
}

void Scene::RunLateUpdates() {
    auto& reg = detail::Scene().registry;
    // The tests are made afresh, so a component disabled during Update gets no LateUpdate in that
    // frame.
    RegistryWalk walk;
    for (std::size_t i = 0, n = reg.size(); i < n; ++i) {
        Component* c = reg[i];
        if (!c || !c->started_ || c->pending_destroy_ || !c->IsActiveAndEnabled()) continue;
        SafeCall(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
}

void Scene::RunDestroys() {
    auto& s = detail::Scene();
    for (int round = 0; round < 16 && !s.pending.empty(); ++round) {
        // Destroy calls made by callbacks land in the emptied list and are taken by the next
        // round, not added to the batch being walked.
        auto batch = std::move(s.pending);
        s.pending.clear();
        for (auto& p : batch) {
            // Each entry has one side set. When a parent destroyed earlier took the target with
            // it, both are empty and the entry is dropped.
            if (Node* n = p.node.Get())
                Lifecycle::DestroyNodeNow(n);
            else if (Component* c = p.component.Get())
                Lifecycle::DestroyComponentNow(c);
        }
    }
    if (!s.pending.empty())
        log::Warning("[Scene] destroy calls kept asking for more destroys; the rest waits a frame");
    Lifecycle::CompactRegistry();
}

void Scene::BroadcastPause(bool paused) {
    Broadcast("OnApplicationPause", true, [paused](Component* c) { c->OnApplicationPause(paused); });
}
void Scene::BroadcastFocus(bool focused) {
    Broadcast("OnApplicationFocus", true, [focused](Component* c) { c->OnApplicationFocus(focused); });
}
void Scene::BroadcastQuit() {
    Broadcast("OnApplicationQuit", false, [](Component* c) { c->OnApplicationQuit(); });
}

void Destroy(Node* node) {
    // Null and repeated calls do nothing. The node stays allocated until its turn in RunDestroys.
    if (!node || node->pending_destroy_) return;
    node->MarkPendingDestroy();
    detail::Scene().pending.push_back({Weak<Node>(node), {}});
}

void Destroy(Component* component) {
    if (!component || component->pending_destroy_) return;
    // Stops Start, Update and broadcasts at once; OnDisable and OnDestroy wait for RunDestroys.
    component->pending_destroy_ = true;
    detail::Scene().pending.push_back({{}, Weak<Component>(component)});
}

}  // namespace mx
