/*
 * Moves one ball along a path and then around a centre with a small speed model. SetCenter comes
 * before StartRotation, because an empty path goes straight to the spin. BeginSpin resets speed
 * and clock, then Update feeds each frame's time to Advance and applies the returned turn to the
 * node. The rank given at the start sets how steeply the speed falls.
 */
#include "events/rewards/GachaMachine.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/tween/NodeTweens.hpp"

void GachaMachine::SetCenter(const std::vector<mx::Node*>& path_points, mx::Node* center) {
    trams.clear();
    path1.clear();
    for (mx::Node* p : path_points) {
        if (!p) continue;
        // Null points are left out of both lists, so trams and path1 keep matching indices.
        trams.emplace_back(p);
        path1.push_back(p->WorldPosition());
    }
    rotationCenter = center;
}

void GachaMachine::StartRotation(int i) {
    rank_ = i;
    mx::Weak<GachaMachine> self(this);
    if (path1.empty()) {
        BeginSpin(i);
        return;
    }
    mx::DOPath(node(), path1, kPathSeconds, mx::PathType::CatmullRom, 10)
        .SetEase(mx::Ease::Linear)
        .OnComplete([self, i] {
            if (GachaMachine* g = self.Get(); g && !g->isRotating) g->BeginSpin(i);
        });
}

void GachaMachine::BeginSpin(int i) {
    rank_ = i;
    angle_ = kStartAngle;
    timer_ = 0;
    isRotating = true;
}

float GachaMachine::Advance(float dt) {
    // The angle grows for 1 s, holds until `rand`, then falls; the turn is its integral.
    float turned = 0;
    float left = std::max(0.f, dt);
    const float fall = kSlowDown + kSlowDownPerRank * static_cast<float>(rank_);
    while (left > 0 && isRotating) {
        // Each pass stays within one phase, where the speed is linear, so the trapezoid below is
        // exact: the first second goes from 5 to 13, averaging 9, which gives 270 degrees.
        float rate = 0;
        float span = left;
        if (timer_ < 1) {
            rate = kSpeedUp;
            span = std::min(left, 1 - timer_);
        } else if (timer_ < rand) {
            span = std::min(left, rand - timer_);
        } else {
            rate = -fall;
            // From 13, rank 0 stops after 13 / 18, about 0.72 s, and rank 2 after 13 / 28, about
            // 0.46 s.
            span = std::min(left, angle_ / fall);  // up to the stop
        }
        const float next = angle_ + rate * span;
        turned += (angle_ + next) * 0.5f * span * kDegreesPerAngle;
        angle_ = next;
        timer_ += span;
        left -= span;
        if (timer_ >= rand && angle_ <= 1e-6f) {
            angle_ = 0;
            isRotating = false;
        }
        if (span <= 0) break;
    }
    return turned;
}

void GachaMachine::PhysicsOn() {
    mx::Node* n = node();
    auto* body = n->GetComponent<mx::Rigidbody2D>();
    if (!body) {
        // Mass and drag are set just on a body created here; an existing one keeps its own.
        body = n->AddComponent<mx::Rigidbody2D>();
        body->mass = 3;
        body->linear_drag = 1;
    }
    body->SetSimulated(true);
}

void GachaMachine::Update() {
    if (!isRotating) return;
    const bool slowing_before = timer_ > rand;
    const float turned = Advance(static_cast<float>(mx::Time::DeltaTime()));
    if (mx::Node* center = rotationCenter.Get()) node()->RotateAround(center->WorldPosition(), -turned);
    // The slow-down hands the ball back to gravity as it goes.
    if (timer_ > rand || slowing_before || !isRotating) PhysicsOn();
}
