#pragma once
// The motion of one capsule ball: handed the path into the spin and the globe's centre, it
// follows the path (Catmull-Rom, 0.6 s), then circles the centre clockwise, speeding up for
// 1 s, holding, and after `rand` seconds slowing down under its 2D physics until it stops;
// balls further right in the sorted order (a higher rank) stop sooner. The turn of a frame
// is the turning rate (30 x `angle` degrees a second) integrated exactly over the frame, so
// the spin is the same at any frame rate.

#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"

class GachaMachine : public mx::Component {
public:
    static constexpr float kStartAngle = 5;
    static constexpr float kSpeedUp = 8;        // angle per second during the first second
    static constexpr float kSlowDown = 18;      // angle per second after `rand`, plus 5 per rank
    static constexpr float kSlowDownPerRank = 5;
    static constexpr float kDegreesPerAngle = 30;  // degrees a second per unit of angle
    static constexpr float kPathSeconds = 0.6f;

    mx::Weak<mx::Node> rotationCenter;
    bool isRotating = false;
    float rand = 3;  // seconds of spin before the slow-down
    std::vector<mx::Weak<mx::Node>> trams;
    std::vector<mx::Vec3> path1;  // world positions of trams when handed over

    void SetCenter(const std::vector<mx::Node*>& path_points, mx::Node* center);
    void StartRotation(int i);
    // Starts the spin itself (the path's end).
    void BeginSpin(int i);
    void Update() override;
    // Advances the spin by `dt` seconds: the turn in degrees for that time (>= 0).
    float Advance(float dt);

    float Angle() const { return angle_; }
    float Timer() const { return timer_; }
    // Switches the ball's 2D physics on, giving it a body when it has none.
    void PhysicsOn();

private:
    float angle_ = kStartAngle;
    float timer_ = 0;
    int rank_ = 0;
};
