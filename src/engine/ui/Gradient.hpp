#pragma once
// A two-colour tint of a graphic's mesh (texts mostly): each vertex colour is multiplied by
// start_color at the top (vertical) or left (horizontal) edge of the mesh's bounds, blending
// to end_color at the opposite edge.

#include "engine/ui/Graphic.hpp"

namespace mx {

enum class GradientDirection { Vertical, Horizontal };

class Gradient final : public MeshModifier {
public:
    GradientDirection GetDirection() const { return direction_; }
    void SetDirection(GradientDirection d);
    const Color& GetStartColor() const { return start_color_; }
    void SetStartColor(const Color& c);
    const Color& GetEndColor() const { return end_color_; }
    void SetEndColor(const Color& c);

    void ModifyMesh(Mesh& mesh) override;

private:
    GradientDirection direction_ = GradientDirection::Vertical;
    Color start_color_ = Color::White();
    Color end_color_ = Color::Black();
};

}  // namespace mx
