/*
 * Runs the stored action on destruction, and also defines BehaviourScript::Host, which finds or
 * creates a named host node.
 */
#include "framework/SceneDestroy.hpp"

#include "engine/Node.hpp"
#include "framework/BehaviourScript.hpp"
#include "engine/Scene.hpp"

void SceneDestroy::OnDestroy() {
    if (auto action = std::move(action_)) action();
}

BehaviourScript* BehaviourScript::Host(std::string_view object_name) {
    if (mx::Node* root = mx::Scene::FindRoot(object_name)) {
        // A host already being destroyed doesn't count, so a new persistent node is made under the
        // same name.
        if (auto* host = root->GetComponent<BehaviourScript>(); host && !host->IsPendingDestroy()) return host;
    }
    mx::Node* node = mx::Node::Create(std::string(object_name));
    node->persistent = true;
    return node->AddComponent<BehaviourScript>();
}
