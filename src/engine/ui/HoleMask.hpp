#pragma once
// A darkening overlay with one hole: its colour over the whole rect except a rectangle
// (_Width x _Height) or a circle (radius _Silder) around _Center. The four values keep
// the names the tutorials drive them by; each is set at once or tweened (DOHoleValue), and
// the mesh is rebuilt only when one of them, the shape or the rect changes. Positions are
// in the node's local rect space (reference pixels from the pivot). The raycast takes a
// touch on the dark part and lets one in the hole through, unless a filter decides.

#include <functional>
#include <string_view>

#include "engine/tween/Tweener.hpp"
#include "engine/ui/Graphic.hpp"

namespace mx {

enum class HoleShape { Rectangle, Circle };

class HoleMask : public Graphic {
public:
    static constexpr int kCircleSegments = 64;

    HoleShape GetShape() const { return shape_; }
    void SetShape(HoleShape shape);

    Vec2 GetCenter() const { return center_; }
    void SetCenter(Vec2 center);
    float GetWidth() const { return width_; }
    void SetWidth(float width);
    float GetHeight() const { return height_; }
    void SetHeight(float height);
    float GetSilder() const { return silder_; }
    void SetSilder(float radius);

    // By the names "_Width", "_Height", "_Silder"; false (nothing changes) for another name.
    bool SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // The point (local) lies inside the rect and outside the hole.
    bool Covers(Vec2 local) const;
    // Decides the raycast instead of Covers when set (tutorials filter touches by their target).
    std::function<bool(Vec2 local)> raycast_filter;
    bool HitTest(Vec2 local) const override;

protected:
    void OnPopulateMesh(Mesh& mesh) override;

private:
    void RectangleMesh(Mesh& mesh, Vec2 a, Vec2 b) const;
    void CircleMesh(Mesh& mesh, Vec2 a, Vec2 b) const;

    HoleShape shape_ = HoleShape::Rectangle;
    Vec2 center_;
    float width_ = 0;
    float height_ = 0;
    float silder_ = 0;
};

// Tweens one of the named hole values while the mask lives (the tween dies with it).
Tweener<float>& DOHoleValue(HoleMask* mask, std::string_view name, float end, float duration);

}  // namespace mx
