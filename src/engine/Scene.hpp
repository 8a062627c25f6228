#pragma once
// The scene: the list of root nodes and the registry of live components, with the
// lookups the game uses and the frame phases the app drives. One scene per process;
// everything here runs on the main thread.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Node.hpp"

namespace mx {

class Scene {
public:
    // The first root with that name; nullptr on a miss (skips nodes waiting for destroy).
    static Node* FindRoot(std::string_view name);
    // "root/child/..." from the roots; nullptr on a miss.
    static Node* Find(std::string_view path);
    // The first live component of type T on a node active in the hierarchy, in the
    // order components were added.
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType();

    static std::size_t RootCount();
    static Node* GetRoot(std::size_t index);
    // Live components, waiting-for-destroy ones included.
    static std::size_t ComponentCount();

    // Marks every root that is not persistent for destroy (end of frame).
    static void Clear();
    // Destroys every node now, with their disable and destroy calls (app quit, test teardown).
    static void DestroyAll();

    // Frame phases, in the order the app calls them.
    static void RunStarts();
    static void RunUpdates();
    static void RunLateUpdates();
    static void RunDestroys();

    // App calls to every awoken component on a node active in the hierarchy ...
    static void BroadcastPause(bool paused);
    static void BroadcastFocus(bool focused);
    // ... and, at quit, to every awoken component, active or not.
    static void BroadcastQuit();

private:
    friend class Node;
    friend class Component;
    static const std::vector<Component*>& Registry();
};

}  // namespace mx

template <class T>
T* mx::Scene::FindObjectOfType() {
    for (Component* c : Registry())
        if (c && !c->IsPendingDestroy() && c->node()->ActiveInHierarchy())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> mx::Scene::FindObjectsOfType() {
    std::vector<T*> out;
    for (Component* c : Registry())
        if (c && !c->IsPendingDestroy() && c->node()->ActiveInHierarchy())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}
