#pragma once
// A body of a PhysicsSpace2D above it: dynamic, kinematic or static, with its mass (kg,
// whatever its colliders' areas), linear drag and gravity scale. `simulated` switches it
// in and out of the world; switched in, it starts where its node is. Velocities are in the
// space's local pixels a second. Main thread only.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"

namespace mx {

class PhysicsSpace2D;

enum class BodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    BodyType2D body_type = BodyType2D::Dynamic;
    float mass = 1;
    float linear_drag = 0;
    float angular_drag = 0.05f;
    float gravity_scale = 1;

    bool Simulated() const { return simulated_; }
    void SetSimulated(bool on) { simulated_ = on; }

    Vec2 Velocity() const;
    void SetVelocity(Vec2 pixels_per_second);
    float AngularVelocity() const;  // degrees a second
    // Whether the world holds its body now (it joins at the space's next step).
    bool InWorld() const;

    void OnEnable() override;
    void Update() override;

    PhysicsSpace2D* Space() const { return space_.Get(); }

private:
    friend class PhysicsSpace2D;
    bool simulated_ = true;
    Weak<PhysicsSpace2D> space_;
    // A velocity set before the body joined waits for it.
    bool pending_velocity_ = false;
    Vec2 velocity_;
};

}  // namespace mx
