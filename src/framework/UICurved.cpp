#include "framework/UICurved.hpp"

#include "engine/Node.hpp"

void UICurved::SetCurve(mx::Curve curve) {
    curveForText = std::move(curve);
    MarkGraphicDirty();
}

void UICurved::ModifyMesh(mx::Mesh& mesh) {
    mx::Node* n = node();
    if (!n) return;
    const mx::Vec2 size = n->RectSize();
    // A rect of no width has no "across" to bend along.
    if (size.x <= 0) return;
    for (mx::UiVertex& v : mesh.vertices)
        v.position.y += curveForText.Evaluate((v.position.x + size.x * n->pivot.x) / size.x) * size.y;
}
