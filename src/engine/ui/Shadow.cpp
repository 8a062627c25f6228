/*
 * Puts tinted, shifted copies of a graphic's mesh ahead of its own triangles in the list, so that
 * the original is drawn last and stays on top. ModifyMesh asks AddCopies for one copy; each setter
 * stores its value and marks the graphic dirty, so that the copies get built again with it.
 */
#include "engine/ui/Shadow.hpp"

#include "engine/ListPool.hpp"

namespace mx {

void Shadow::SetEffectColor(const Color& c) {
    effect_color_ = c;
    MarkGraphicDirty();
}

void Shadow::SetEffectDistance(Vec2 d) {
    effect_distance_ = d;
    MarkGraphicDirty();
}

void Shadow::AddCopies(Mesh& mesh, const Vec2* offsets, int copies) const {
    const std::size_t vcount = mesh.vertices.size();
    const std::size_t icount = mesh.indices.size();
    if (vcount == 0) return;
    // Built in borrowed scratch lists and copied back, so a text that changes every frame
    // reuses the same storage instead of allocating two vectors per rebuild.
    std::vector<UiVertex>* vertices = ListPool<UiVertex>::Get();
    std::vector<int>* indices = ListPool<int>::Get();
    vertices->reserve(vcount * (copies + 1));
    indices->reserve(icount * (copies + 1));
    for (int c = 0; c < copies; ++c) {
        // Indices count from the start of the whole list: with a quad of 4 vertices the second
        // copy has base 4, so its index 2 becomes 6.
        int base = static_cast<int>(vertices->size());
        for (std::size_t i = 0; i < vcount; ++i) {
            UiVertex v = mesh.vertices[i];
            v.position += offsets[c];
            // Only the alpha follows the vertex: 0.5 over a vertex alpha of 0.5 gives 0.25, so a
            // fading graphic's shadow fades with it.
            v.color = {effect_color_.r, effect_color_.g, effect_color_.b, effect_color_.a * v.color.a};
            vertices->push_back(v);
        }
        for (std::size_t i = 0; i < icount; ++i) indices->push_back(mesh.indices[i] + base);
    }
    int base = static_cast<int>(vertices->size());
    vertices->insert(vertices->end(), mesh.vertices.begin(), mesh.vertices.end());
    for (std::size_t i = 0; i < icount; ++i) indices->push_back(mesh.indices[i] + base);
    mesh.vertices.assign(vertices->begin(), vertices->end());
    mesh.indices.assign(indices->begin(), indices->end());
    ListPool<UiVertex>::Release(vertices);
    ListPool<int>::Release(indices);
}

void Shadow::ModifyMesh(Mesh& mesh) {
    Vec2 d = effect_distance_;
    AddCopies(mesh, &d, 1);
}

}  // namespace mx
