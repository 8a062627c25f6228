#pragma once
// Shapes of a PhysicsSpace2D above them, in their node's local pixels. A collider on a
// node with a Rigidbody2D shapes that body; one without shapes a static body of its own.
// Changing a shape through its setters rebuilds it at the next step.
//   CircleCollider2D: a disc of `radius` about `offset`.
//   EdgeCollider2D: a chain of points, two-sided: one edge per segment (a one-sided chain
//   would let what is inside fall out), each thickened by `edge_radius`.

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"

namespace mx {

class PhysicsSpace2D;

class Collider2D : public Component {
public:
    float friction = 0.4f;
    float bounciness = 0;
    float density = 1;  // only shares the body's mass out between its colliders

    void OnEnable() override;
    void Update() override;
    std::uint32_t Revision() const { return revision_; }
    void MarkChanged() { ++revision_; }

protected:
    friend class PhysicsSpace2D;
    Weak<PhysicsSpace2D> space_;
    std::uint32_t revision_ = 0;
};

class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        MarkChanged();
    }
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 o) {
        offset_ = o;
        MarkChanged();
    }

private:
    float radius_ = 50;
    Vec2 offset_;
};

class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& Points() const { return points_; }
    void SetPoints(std::vector<Vec2> points) {
        points_ = std::move(points);
        MarkChanged();
    }
    float EdgeRadius() const { return edge_radius_; }
    void SetEdgeRadius(float r) {
        edge_radius_ = r;
        MarkChanged();
    }

private:
    std::vector<Vec2> points_;
    float edge_radius_ = 0;
};

// Registers the three types with the template reader.
void RegisterPhysicsComponents();

}  // namespace mx
