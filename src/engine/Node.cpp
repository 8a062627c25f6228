/*
 * Keeps the scene's tree of nodes and works out where each one lies. A node is owned by one
 * unique_ptr, in its parent's child list or the scene's root list, so moving it means moving that
 * pointer and updating the raw parent_ link. The effective active state is cached per node, and a
 * refresh passes the subtree to Lifecycle when that state flips. World values are not cached: they
 * are recomputed by walking the parent links, so the public transform fields can be written
 * directly.
 */
#include "engine/Node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.hpp"
#include "engine/SceneData.hpp"

namespace mx {

Node::Node(std::string node_name) : name(std::move(node_name)) {}

Node::~Node() {
    // Components go before children, each killing its life token on the way.
    components_.clear();
    children_.clear();
}

Node* Node::Create(std::string name, Node* parent) {
    std::unique_ptr<Node> owned(new Node(std::move(name)));
    Node* node = owned.get();
    node->parent_ = parent;
    // Copied without a Lifecycle call, since a new node has no components to activate yet.
    node->active_in_hierarchy_ = parent ? parent->active_in_hierarchy_ : true;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else
        detail::Scene().roots.push_back(std::move(owned));
    return node;
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->node_ = this;
    auto& s = detail::Scene();
    // Read before push_back, so it is the slot the component is about to take: with 5 entries
    // registered, index 5.
    c->registry_index_ = s.registry.size();
    s.registry.push_back(c);
    components_.push_back(std::move(component));
    // Comes last, so the component already has its node, registry slot and owner when activation
    // starts.
    if (active_in_hierarchy_) detail::Lifecycle::ActivateComponent(c);
    return c;
}

Component* Node::GetComponentAt(std::size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
}

void Node::SetActive(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    RefreshHierarchyActive();
}

// Compares the wanted state with the cached one. Switching a child on under an inactive parent
// still gives false, which matches the cache, so nothing runs.
void Node::RefreshHierarchyActive() {
    bool should = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
    if (should == active_in_hierarchy_) return;
    if (should)
        detail::Lifecycle::ActivateTree(this);
    else
        detail::Lifecycle::DeactivateTree(this);
}

// Frees nothing; it flags the whole subtree, components included, so lookups skip them at once.
void Node::MarkPendingDestroy() {
    pending_destroy_ = true;
    for (auto& c : components_) c->pending_destroy_ = true;
    for (auto& child : children_) child->MarkPendingDestroy();
}

// Leaves parent_ as it was, so the caller must set it. Returns null when the owner's list does not
// hold the node.
std::unique_ptr<Node> Node::DetachFromOwner() {
    auto& list = parent_ ? parent_->children_ : detail::Scene().roots;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& u) { return u.get() == this; });
    if (it == list.end()) return nullptr;
    // Moved out before the erase, which would otherwise delete the node.
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}

void Node::SetParent(Node* parent, bool keep_world) {
    if (parent == parent_) return;
    // IsChildOf counts the node itself, so self-parenting is refused too. A cycle would make every
    // walk up parent_ endless.
    if (parent && parent->IsChildOf(this)) {
        log::Errorf("[Node] cannot put {} under its own descendant {}", Path(), parent->Path());
        return;
    }
    // Taken before parent_ changes, because all three are computed through the old parent chain.
    Vec3 world_pos = WorldPosition();
    float world_rot = WorldRotationZ();
    Vec3 world_scale = LossyScale();
    auto owned = DetachFromOwner();
    if (!owned) return;
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else
        detail::Scene().roots.push_back(std::move(owned));
    if (keep_world) {
        Vec3 ps = parent ? parent->LossyScale() : Vec3(1, 1, 1);
        // A world scale of 2 under a parent scale of 0.5 becomes 4 locally; under a zero scale the
        // world value is kept.
        auto safe_div = [](float a, float b) { return b == 0 ? a : a / b; };
        scale = {safe_div(world_scale.x, ps.x), safe_div(world_scale.y, ps.y), safe_div(world_scale.z, ps.z)};
        rotation_z = world_rot - (parent ? parent->WorldRotationZ() : 0.f);
        SetWorldPosition(world_pos);
    }
    // Runs after the transform is settled; moving an active node under an inactive parent
    // deactivates it here.
    RefreshHierarchyActive();
}

Node* Node::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int Node::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : detail::Scene().roots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : detail::Scene().roots;
    int from = SiblingIndex();
    // Also ensures the list is not empty, so the clamp below has a valid upper bound.
    if (from < 0) return;
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index counts in the finished list: moving A from 0 to 2 in A B C D leaves B C D, then B
    // C A D.
    list.insert(list.begin() + to, std::move(owned));
}

void Node::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : detail::Scene().roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// Extra slashes are ignored, so "/a//b/" equals "a/b", and an empty path returns this node. The
// first sibling with a matching name is followed without backtracking.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    while (at) {
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        if (path.empty()) return const_cast<Node*>(at);
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
        const Node* next = nullptr;
        for (const auto& child : at->children_)
            if (!child->pending_destroy_ && child->name == part) {
                next = child.get();
                break;
            }
        at = next;
    }
    return nullptr;
}

std::string Node::Path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name;
    }
    return out;
}

float Node::TurnScaleX() const {
    if (rotation_y == 0) return 1;
    return std::abs(std::cos(rotation_y * std::numbers::pi_v<float> / 180.f));
}

bool Node::TurnFacesAway(float summed_degrees) {
    if (summed_degrees == 0) return false;
    // A hair past edge-on counts as away, so a card standing at 90 degrees shows neither side.
    return std::cos(summed_degrees * std::numbers::pi_v<float> / 180.f) < 1e-6f;
}

// Scales first, then rotates, then translates. At 90 degrees and scale 1, (a, b) is (0, 1), so the
// local x axis points up.
Node::Affine Node::LocalMatrix() const {
    float cs = 1, sn = 0;
    if (rotation_z != 0) {
        const float rad = rotation_z * std::numbers::pi_v<float> / 180.f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // The vertical-axis turn squeezes x before the z rotation, as a turned card looks.
    const float sx = scale.x * TurnScaleX();
    return {cs * sx, sn * sx, -sn * scale.y, cs * scale.y, position.x, position.y};
}

Node::Affine Node::WorldMatrix() const {
    Affine m = LocalMatrix();
    for (const Node* p = parent_; p; p = p->parent_) {
        Affine q = p->LocalMatrix();
        // The parent's matrix multiplies from the left, so it applies after the child's. A child
        // at x 5 under a parent at x 10 with scale 2 lands at 20.
        m = {q.a * m.a + q.c * m.b, q.b * m.a + q.d * m.b,          q.a * m.c + q.c * m.d,
             q.b * m.c + q.d * m.d, q.a * m.tx + q.c * m.ty + q.tx, q.b * m.tx + q.d * m.ty + q.ty};
    }
    return m;
}

namespace {
Vec2 Apply(float a, float b, float c, float d, float tx, float ty, Vec2 p) {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}
Vec2 ApplyInverse(float a, float b, float c, float d, float tx, float ty, Vec2 p) {
    float det = a * d - b * c;
    // A zero scale on an axis collapses the matrix; the point then comes back unchanged instead of
    // being divided by zero.
    if (det == 0) return p;
    float x = p.x - tx, y = p.y - ty;
    return {(d * x - c * y) / det, (-b * x + a * y) / det};
}
}  // namespace

Vec2 Node::TransformPoint(Vec2 local) const {
    Affine m = WorldMatrix();
    return Apply(m.a, m.b, m.c, m.d, m.tx, m.ty, local);
}

Vec2 Node::InverseTransformPoint(Vec2 world) const {
    Affine m = WorldMatrix();
    return ApplyInverse(m.a, m.b, m.c, m.d, m.tx, m.ty, world);
}

// Depth is a plain sum up the chain, untouched by scale. The x and y go through the parent's
// matrix only, as the node's own rotation and scale do not move its pivot.
Vec3 Node::WorldPosition() const {
    float z = 0;
    for (const Node* n = this; n; n = n->parent_) z += n->position.z;
    if (!parent_) return {position.x, position.y, z};
    Vec2 p = parent_->TransformPoint(position.xy());
    return {p.x, p.y, z};
}

void Node::SetWorldPosition(Vec3 world) {
    if (!parent_) {
        position = world;
        return;
    }
    Vec2 p = parent_->InverseTransformPoint(world.xy());
    float parent_z = parent_->WorldPosition().z;
    position = {p.x, p.y, world.z - parent_z};
}

// The sum is not wrapped: 270 under 180 gives 450.
float Node::WorldRotationZ() const {
    float r = 0;
    for (const Node* n = this; n; n = n->parent_) r += n->rotation_z;
    return r;
}

void Node::RotateAround(Vec3 world_point, float degrees) {
    float rad = degrees * std::numbers::pi_v<float> / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Vec3 w = WorldPosition();
    float dx = w.x - world_point.x, dy = w.y - world_point.y;
    // Turning a node at (3, 0) by 90 degrees about the origin puts it at (0, 3); depth is kept.
    SetWorldPosition({world_point.x + cs * dx - sn * dy, world_point.y + sn * dx + cs * dy, w.z});
    rotation_z += degrees;
}

// Multiplies axis by axis, leaving out rotation and the rotation_y squeeze.
Vec3 Node::LossyScale() const {
    Vec3 s{1, 1, 1};
    for (const Node* n = this; n; n = n->parent_) s = {s.x * n->scale.x, s.y * n->scale.y, s.z * n->scale.z};
    return s;
}

Vec2 Node::RectSize() const {
    // Read for every graphic every frame: the parents are asked only along a stretched axis.
    const bool stretch_x = anchor_max.x != anchor_min.x, stretch_y = anchor_max.y != anchor_min.y;
    if (!stretch_x && !stretch_y) return size;
    Vec2 parent_size = parent_ ? parent_->RectSize() : Vec2{};
    // Anchors 0 to 1 in a parent 1080 wide with size.x -20 give 1060.
    return {stretch_x ? parent_size.x * (anchor_max.x - anchor_min.x) + size.x : size.x,
            stretch_y ? parent_size.y * (anchor_max.y - anchor_min.y) + size.y : size.y};
}

namespace {
// The anchors' reference point relative to the parent's pivot.
Vec2 AnchorReference(const Node& n) {
    const Node* p = n.Parent();
    if (!p) return {};
    Vec2 ps = p->RectSize();
    // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.5 give 0.5,
    // which is 100 from the parent's pivot if that is 0 and the parent is 200 wide.
    Vec2 ref{Lerp(n.anchor_min.x, n.anchor_max.x, n.pivot.x),
             Lerp(n.anchor_min.y, n.anchor_max.y, n.pivot.y)};
    return {(ref.x - p->pivot.x) * ps.x, (ref.y - p->pivot.y) * ps.y};
}
}  // namespace

Vec2 Node::AnchoredPosition() const {
    return position.xy() - AnchorReference(*this);
}

void Node::SetAnchoredPosition(Vec2 anchored) {
    Vec2 local = anchored + AnchorReference(*this);
    position.x = local.x;
    position.y = local.y;
}

// Uses size rather than RectSize(), since offsets are measured from the anchors. With size.x -20,
// pivot 0.5 and anchored x 0, the minimum is 10 and the maximum -10.
Vec2 Node::OffsetMin() const {
    const Vec2 anchored = AnchoredPosition();
    return {anchored.x - size.x * pivot.x, anchored.y - size.y * pivot.y};
}

Vec2 Node::OffsetMax() const {
    const Vec2 anchored = AnchoredPosition();
    return {anchored.x + size.x * (1 - pivot.x), anchored.y + size.y * (1 - pivot.y)};
}

void Node::SetOffsetMin(Vec2 offset) {
    const Vec2 now = OffsetMin();
    const Vec2 d{offset.x - now.x, offset.y - now.y};
    const Vec2 anchored = AnchoredPosition();
    size = {size.x - d.x, size.y - d.y};
    // Moving that minimum from 10 to 30 makes size.x -40 and anchored x 10, so the maximum stays
    // at -10.
    SetAnchoredPosition({anchored.x + d.x * (1 - pivot.x), anchored.y + d.y * (1 - pivot.y)});
}

void Node::SetOffsetMax(Vec2 offset) {
    const Vec2 now = OffsetMax();
    const Vec2 d{offset.x - now.x, offset.y - now.y};
    const Vec2 anchored = AnchoredPosition();
    size = {size.x + d.x, size.y + d.y};
    // The pivot shifts by its share of the growth; with pivot 0 it stays put.
    SetAnchoredPosition({anchored.x + d.x * pivot.x, anchored.y + d.y * pivot.y});
}

}  // namespace mx
