/*
 * Builds an overlay mesh that leaves a rectangular or circular gap, and answers which points the
 * dark part covers. Setters sanitise their input and mark the mesh dirty only when the visible
 * shape can change; the string-named access and the tween go through those same setters. The
 * rectangle is made of four strips, the circle of a ring of quads cast out to the rect's edge plus
 * triangles for the corners.
 */
#include "engine/ui/HoleMask.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"

namespace mx {
namespace {

using Directions = std::array<Vec2, HoleMask::kCircleSegments>;

// Built once, on the first call. Entry i points at angle 2*pi*i/kCircleSegments, anticlockwise
// from +x; the corner step in CircleMesh relies on this order to turn an angle back into an index.
const Directions& UnitDirections() {
    static const Directions dirs = [] {
        Directions d{};
        for (int i = 0; i < HoleMask::kCircleSegments; ++i) {
            const double a = 2 * std::numbers::pi * i / HoleMask::kCircleSegments;
            d[static_cast<std::size_t>(i)] = {static_cast<float>(std::cos(a)),
                                              static_cast<float>(std::sin(a))};
        }
        return d;
    }();
    return dirs;
}

// Distance from c (inside [a, b]) along the unit direction d to the rect's edge.
float ExitDistance(Vec2 c, Vec2 d, Vec2 a, Vec2 b) {
    // Each axis gives the distance to the side the direction faces, and the nearer side is met
    // first. From the middle of a 100 x 60 rect along (0.8, 0.6) that is min(62.5, 50) = 50.
    // Components near zero are skipped to avoid dividing by them; a unit vector has at least one
    // larger one.
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (b.x - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (a.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (b.y - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (a.y - c.y) / d.y);
    return std::max(0.f, t);
}

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

void HoleMask::SetShape(HoleShape shape) {
    if (shape == shape_) return;
    shape_ = shape;
    SetVerticesDirty();
}

void HoleMask::SetCenter(Vec2 center) {
    // A non-finite centre is ignored and the old one kept, whereas a non-finite size or radius
    // becomes 0.
    if (!Finite(center.x) || !Finite(center.y) || center == center_) return;
    center_ = center;
    SetVerticesDirty();
}

void HoleMask::SetWidth(float width) {
    width = Finite(width) ? std::max(0.f, width) : 0.f;
    if (width == width_) return;
    width_ = width;
    // A circle ignores the width, so it is only stored; SetShape marks the mesh dirty when the
    // rectangle comes back.
    if (shape_ == HoleShape::Rectangle) SetVerticesDirty();
}

void HoleMask::SetHeight(float height) {
    height = Finite(height) ? std::max(0.f, height) : 0.f;
    if (height == height_) return;
    height_ = height;
    if (shape_ == HoleShape::Rectangle) SetVerticesDirty();
}

void HoleMask::SetSilder(float radius) {
    radius = Finite(radius) ? std::max(0.f, radius) : 0.f;
    if (radius == silder_) return;
    silder_ = radius;
    if (shape_ == HoleShape::Circle) SetVerticesDirty();
}

bool HoleMask::SetFloat(std::string_view name, float value) {
    if (name == "_Width") {
        SetWidth(value);
    } else if (name == "_Height") {
        SetHeight(value);
    } else if (name == "_Silder") {
        SetSilder(value);
    } else {
        return false;
    }
    return true;
}

float HoleMask::GetFloat(std::string_view name) const {
    if (name == "_Width") return width_;
    if (name == "_Height") return height_;
    if (name == "_Silder") return silder_;
    return 0;
}

bool HoleMask::Covers(Vec2 local) const {
    // The qualified call matters: the virtual HitTest can lead back to Covers and would recurse
    // without end.
    if (!Graphic::HitTest(local)) return false;
    // Points exactly on the hole's edge belong to the hole. With centre 0 and width 100, x = 50 is
    // in the hole and x = 51 is dark.
    if (shape_ == HoleShape::Rectangle)
        return std::fabs(local.x - center_.x) > width_ * 0.5f ||
               std::fabs(local.y - center_.y) > height_ * 0.5f;
    return (local - center_).Length() > silder_;
}

bool HoleMask::HitTest(Vec2 local) const {
    // A filter replaces the whole test, the rect check included.
    return raycast_filter ? raycast_filter(local) : Covers(local);
}

void HoleMask::OnPopulateMesh(Mesh& mesh) {
    const Vec2 a = RectMin(), b = RectMax();
    // The negated comparisons also turn away NaN bounds, not just empty rects.
    if (!(b.x > a.x) || !(b.y > a.y)) return;
    if (shape_ == HoleShape::Rectangle)
        RectangleMesh(mesh, a, b);
    else
        CircleMesh(mesh, a, b);
}

void HoleMask::RectangleMesh(Mesh& mesh, Vec2 a, Vec2 b) const {
    const Color c = GetColor();
    // Clamping keeps the strips inside the rect. For x from -100 to 100, a hole at 80 of width 60
    // runs from 50 to 110, cut to 100, which leaves the right strip with no width.
    const Vec2 lo{std::clamp(center_.x - width_ * 0.5f, a.x, b.x),
                  std::clamp(center_.y - height_ * 0.5f, a.y, b.y)};
    const Vec2 hi{std::clamp(center_.x + width_ * 0.5f, a.x, b.x),
                  std::clamp(center_.y + height_ * 0.5f, a.y, b.y)};
    // The strips below and above take the full width, the side ones only the hole's height. None
    // overlap, so a translucent colour is not blended twice.
    mesh.AddQuad({a.x, a.y}, {b.x, lo.y}, c);    // below
    mesh.AddQuad({a.x, hi.y}, {b.x, b.y}, c);    // above
    mesh.AddQuad({a.x, lo.y}, {lo.x, hi.y}, c);  // left
    mesh.AddQuad({hi.x, lo.y}, {b.x, hi.y}, c);  // right
}

void HoleMask::CircleMesh(Mesh& mesh, Vec2 a, Vec2 b) const {
    const Color col = GetColor();
    const Directions& dirs = UnitDirections();
    // A centre off the rect still darkens the rect: the ring is cast from the nearest inside point.
    const Vec2 c{std::clamp(center_.x, a.x, b.x), std::clamp(center_.y, a.y, b.y)};
    constexpr int n = kCircleSegments;
    std::array<Vec2, n> inner{}, outer{};
    for (int i = 0; i < n; ++i) {
        const Vec2 d = dirs[static_cast<std::size_t>(i)];
        const float edge = ExitDistance(c, d, a, b);
        outer[static_cast<std::size_t>(i)] = c + d * edge;
        // The radius is capped at the edge: with radius 50 and the edge at 30, both points land at
        // 30 and nothing dark is left in that direction.
        inner[static_cast<std::size_t>(i)] = c + d * std::min(silder_, edge);
    }
    // Four vertices and six indices per ring quad, plus three of each for up to four corner
    // triangles.
    mesh.vertices.reserve(mesh.vertices.size() + 4 * n + 12);
    mesh.indices.reserve(mesh.indices.size() + 6 * n + 12);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i), k1 = static_cast<std::size_t>((i + 1) % n);
        const int base = static_cast<int>(mesh.vertices.size());
        mesh.vertices.push_back({inner[k], col, {0, 0}});
        mesh.vertices.push_back({outer[k], col, {0, 0}});
        mesh.vertices.push_back({outer[k1], col, {0, 0}});
        mesh.vertices.push_back({inner[k1], col, {0, 0}});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The rect's corners lie beyond the chords between two edge points; each fills its gap
    // unless the hole itself reaches the corner.
    const std::array<Vec2, 4> corners{Vec2{b.x, b.y}, Vec2{a.x, b.y}, Vec2{a.x, a.y}, Vec2{b.x, a.y}};
    for (const Vec2 corner : corners) {
        const Vec2 d = corner - c;
        if (d.Length() <= silder_) continue;
        double angle = std::atan2(d.y, d.x);
        if (angle < 0) angle += 2 * std::numbers::pi;
        // Finds the two neighbouring rays the corner lies between. A corner at 50 degrees gives 50
        // / 360 * 64 = 8.9, so ray 8 (45 degrees) and ray 9 (50.6). The clamp covers an angle that
        // rounds up to a full turn.
        const int i = std::clamp(static_cast<int>(angle / (2 * std::numbers::pi) * n), 0, n - 1);
        const auto k = static_cast<std::size_t>(i), k1 = static_cast<std::size_t>((i + 1) % n);
        mesh.AddTriangle({outer[k], col, {0, 0}}, {corner, col, {0, 0}}, {outer[k1], col, {0, 0}});
    }
}

Tweener<float>& DOHoleValue(HoleMask* mask, std::string_view name, float end, float duration) {
    // The callbacks outlive this call, so they hold their own copy of the name rather than a view
    // of the caller's text. For an unknown name the getter yields 0 and the setter changes
    // nothing.
    const std::string key(name);
    return BindTween<float>(
        mask, [key](HoleMask& m) { return m.GetFloat(key); },
        [key](HoleMask& m, float v) { m.SetFloat(key, v); }, end, duration);
}

}  // namespace mx
