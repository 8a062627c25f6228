#pragma once
// A scene node: name, active flag, rect transform, ordered children and components.
// The scene owns every node (roots in the scene's list, children in their parent);
// callers hold raw pointers within a frame and Weak<Node> across frames. Destroy()
// marks a node and it goes at the end of the frame; lookups skip marked nodes.
// Rect transform units are reference pixels (1080x1920 canvas), y up, degrees.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Object.hpp"

namespace mx {

class Component;
class Scene;
namespace detail {
struct Lifecycle;
}

class Node final : public Object {
public:
    // A new active node, last child of parent, or a new root when parent is null.
    static Node* Create(std::string name, Node* parent = nullptr);

    std::string name;

    // Rect transform. position is the pivot's place relative to the parent's pivot;
    // size is the rect's size when the anchors coincide, and what is added to the
    // anchors' span otherwise (RectSize() resolves both).
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 position;
    Vec2 size{100, 100};
    Vec3 scale{1, 1, 1};
    float rotation_z = 0;
    // Turn about the vertical axis, degrees (flat UI seen turning, as a card flips): the
    // subtree draws scaled horizontally by |cos|, and a graphic whose summed turn faces
    // away from the viewer is not drawn (nor hit).
    float rotation_y = 0;
    // |cos rotation_y|, the horizontal squeeze the turn gives the subtree.
    float TurnScaleX() const;
    // A summed turn (degrees, this node's and its ancestors') shows the graphic's back.
    static bool TurnFacesAway(float summed_degrees);
    // Render layer 0..31, matched against a camera's culling mask (bit `layer`).
    int layer = 0;

    // Survives Scene::Clear (meaningful on roots).
    bool persistent = false;

    void SetActive(bool active);
    bool ActiveSelf() const { return active_self_; }
    bool ActiveInHierarchy() const { return active_in_hierarchy_; }
    bool IsPendingDestroy() const { return pending_destroy_; }

    Node* Parent() const { return parent_; }
    // Moves this node to the end of parent's children (null: to the roots). With
    // keep_world its world position, rotation and scale stay as they were.
    void SetParent(Node* parent, bool keep_world = false);
    std::size_t ChildCount() const { return children_.size(); }
    Node* GetChild(std::size_t index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Node* ancestor) const;  // true for itself too

    // Descendant by "a/b/c" relative to this node; nullptr on a miss. Finds inactive
    // nodes, skips nodes waiting for destroy.
    Node* Find(std::string_view path) const;
    // "root/child/grandchild", for log lines.
    std::string Path() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Searches this node, then its descendants depth first (inactive ones only when asked).
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
    // Searches this node, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    std::size_t ComponentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const;

    // World space: the root's space, which the canvas maps onto the screen.
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 world);
    float WorldRotationZ() const;
    Vec3 LossyScale() const;
    // Turns the node about a world point by degrees (counter-clockwise, z axis): its world
    // position swings round the point and its rotation grows by the same angle.
    void RotateAround(Vec3 world_point, float degrees);
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    // The rect's size after anchors (a root's parent rect is its own size).
    Vec2 RectSize() const;
    // The pivot's place relative to the anchors' reference point in the parent rect.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 anchored);
    // The rect's lower-left and upper-right corners relative to the lower-left and upper-right
    // anchors. Setting one moves that edge only: size and position change together, so the
    // opposite edge stays where it was.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 offset);
    void SetOffsetMax(Vec2 offset);

private:
    friend class Scene;
    friend struct std::default_delete<Node>;  // only the scene's owners delete nodes
    ~Node();
    friend struct detail::Lifecycle;
    friend void Destroy(Node* node);
    friend class Component;
    explicit Node(std::string node_name);

    Component* AttachComponent(std::unique_ptr<Component> component);
    void MarkPendingDestroy();
    void RefreshHierarchyActive();
    std::unique_ptr<Node> DetachFromOwner();

    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
    };
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;

    Node* parent_ = nullptr;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool pending_destroy_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Destruction happens at the end of the frame: disable and destroy calls, parent before
// children, components in the order added; weak handles go empty then.
void Destroy(Node* node);
void Destroy(Component* component);

}  // namespace mx

#include "engine/Component.hpp"

template <class T>
T* mx::Node::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsPendingDestroy())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> mx::Node::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsPendingDestroy())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* mx::Node::GetComponentInChildren(bool include_inactive) const {
    if (pending_destroy_ || (!include_inactive && !active_in_hierarchy_)) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->template GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> mx::Node::GetComponentsInChildren(bool include_inactive) const {
    std::vector<T*> out;
    if (pending_destroy_ || (!include_inactive && !active_in_hierarchy_)) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_)
        for (auto* t : child->template GetComponentsInChildren<T>(include_inactive)) out.push_back(t);
    return out;
}

template <class T>
T* mx::Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
}

template <class T, class... Args>
T* mx::Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from mx::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
}
