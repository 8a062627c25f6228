#pragma once
// The vertex mesh a graphic builds: positions in the node's local rect space (reference
// pixels, y up, origin at the pivot), colours 0..1 and texture coordinates 0..1. Triangles
// are index triples. A graphic owns its mesh and rebuilds it only when something changed.

#include <vector>

#include "engine/Math.hpp"

namespace mx {

struct UiVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

struct Mesh {
    std::vector<UiVertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }
    // Corners from bottom-left, counter-clockwise; uv likewise.
    void AddQuad(Vec2 min, Vec2 max, Color color, Vec2 uv_min = {0, 0}, Vec2 uv_max = {1, 1}) {
        int base = static_cast<int>(vertices.size());
        vertices.push_back({{min.x, min.y}, color, {uv_min.x, uv_max.y}});
        vertices.push_back({{max.x, min.y}, color, {uv_max.x, uv_max.y}});
        vertices.push_back({{max.x, max.y}, color, {uv_max.x, uv_min.y}});
        vertices.push_back({{min.x, max.y}, color, {uv_min.x, uv_min.y}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void AddTriangle(UiVertex a, UiVertex b, UiVertex c) {
        int base = static_cast<int>(vertices.size());
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
};

}  // namespace mx
