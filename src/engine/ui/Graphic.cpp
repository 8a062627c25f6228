/*
 * Caches each graphic's mesh and rebuilds it on demand. Setters and modifiers only raise a dirty
 * flag; the work waits for GetMesh, which populates the mesh and then runs the node's enabled
 * modifiers over it.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/Node.hpp"

namespace mx {
namespace {
std::size_t rebuild_count = 0;
}

std::size_t Graphic::RebuildCount() {
    return rebuild_count;
}

void Graphic::SetColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    dirty_ = true;
}

void Graphic::SetAlpha(float a) {
    Color c = color_;
    c.a = a;
    SetColor(c);
}

Vec2 Graphic::RectMin() const {
    Vec2 s = node()->RectSize();
    return {-node()->pivot.x * s.x, -node()->pivot.y * s.y};
}

Vec2 Graphic::RectMax() const {
    Vec2 s = node()->RectSize();
    return {(1 - node()->pivot.x) * s.x, (1 - node()->pivot.y) * s.y};
}

bool Graphic::HitTest(Vec2 local) const {
    Vec2 a = RectMin(), b = RectMax();
    return local.x >= a.x && local.x <= b.x && local.y >= a.y && local.y <= b.y;
}

const Mesh& Graphic::GetMesh() {
    Vec2 size = node()->RectSize();
    // Size and pivot live on the node, so changes to them are found by comparing with the values
    // of the last build.
    if (!(size == built_size_) || !(node()->pivot == built_pivot_) || NeedsRebuild()) dirty_ = true;
    if (!dirty_) return mesh_;
    // Lowered before building, so a dirty mark raised during the build survives to the next call.
    dirty_ = false;
    built_size_ = size;
    built_pivot_ = node()->pivot;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    for (auto* m : node()->GetComponents<MeshModifier>())
        if (m->enabled) m->ModifyMesh(mesh_);
    ++rebuild_count;
    return mesh_;
}

void MeshModifier::MarkGraphicDirty() {
    if (!node()) return;
    for (auto* g : node()->GetComponents<Graphic>()) g->SetVerticesDirty();
}

}  // namespace mx
