#pragma once
// Bends the graphic on its node (texts above all) along a curve over the rect's width:
// each vertex rises by curveForText(x across the rect, 0..1) times the rect's height, in
// the graphic's local reference pixels.

#include "engine/Curve.hpp"
#include "engine/ui/Graphic.hpp"

class UICurved : public mx::MeshModifier {
public:
    const mx::Curve& GetCurve() const { return curveForText; }
    // Rebuilds the graphic's mesh with the new bend.
    void SetCurve(mx::Curve curve);

    void ModifyMesh(mx::Mesh& mesh) override;

private:
    mx::Curve curveForText;
};
