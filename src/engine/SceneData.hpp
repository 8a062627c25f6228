#pragma once
// Engine-internal: the scene's storage and the lifecycle helpers that Node, Component
// and Scene share. Game code uses Scene.hpp instead.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"

namespace mx::detail {

struct PendingDestroy {
    Weak<Node> node;
    Weak<Component> component;
};

struct SceneData {
    std::vector<std::unique_ptr<Node>> roots;
    std::vector<Component*> registry;  // creation order; null where a component went
    std::size_t holes = 0;
    int iterating = 0;  // registry walks in progress; compaction waits for them
    std::vector<PendingDestroy> pending;
};

SceneData& Scene();

// Runs one lifecycle call; an exception is logged with the node's path and swallowed
// so the frame goes on.
template <class F>
void SafeCall(Component* c, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        mx::log::Errorf("[Node] {} threw in {}: {}", what, c->node() ? c->node()->Path() : std::string("?"),
                        e.what());
    } catch (...) {
        mx::log::Errorf("[Node] {} threw in {}: unknown exception", what,
                        c->node() ? c->node()->Path() : std::string("?"));
    }
}

// The lifecycle steps; a friend of Node and Component.
struct Lifecycle {
    // Awake when first active, then OnEnable when enabled and active.
    static void ActivateComponent(Component* c);
    // OnDisable when OnEnable ran, and the component's routines cancelled.
    static void DeactivateComponent(Component* c);
    static void ActivateTree(Node* node);
    static void DeactivateTree(Node* node);
    static void DestroyNodeNow(Node* node);
    static void DestroyComponentNow(Component* c);
    static void CompactRegistry();
};

}  // namespace mx::detail
