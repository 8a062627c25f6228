#pragma once
// The tutorial masks: a component on the mask template's root beside its HoleMask, which
// darkens all but a hole over the target and takes every touch that misses the target's
// rect, so only the hole lets touches through. The rectangle closes in from the whole
// screen onto the target in 0.5 s; the circle shrinks from the screen onto half the
// target's diagonal and then follows it with a smooth step each frame. Hole positions are
// in the mask's own local space (it fills its canvas).

#include <functional>

#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "framework/DelayBehaviour.hpp"

namespace mx {
class HoleMask;
class Node;
}  // namespace mx

class BaseTutorial : public DelayBehaviour {
public:
    virtual void SetTarget(mx::Node* /*target*/, bool /*t*/, float /*localScale*/) {}
    virtual void StartHightLight(float /*position_x*/, float /*position_y*/, float /*size_x*/,
                                 float /*size_y*/) {}
    // True when the mask takes a touch at this screen point (reference pixels).
    virtual bool IsRaycastLocationValid(mx::Vec2 /*screen*/) const { return true; }

    mx::HoleMask* Mask() const;
    // Runs once when the mask goes, however it goes.
    std::function<void()> on_destroy;

    void Awake() override;
    void OnDestroy() override;

    // A point of another node's world space in this mask's local space (through the screen).
    mx::Vec2 LocalPoint(const mx::Node* from, mx::Vec3 world) const;
    // The four rect corners of target in this mask's local space: bottom-left, top-left,
    // top-right, bottom-right.
    void LocalCorners(const mx::Node* target, mx::Vec2 out[4]) const;

protected:
    bool TouchOutsideTarget(mx::Vec2 screen) const;
    mx::Weak<mx::Node> _target_rect_transform;
};

class RectangleTutorial : public BaseTutorial {
public:
    void SetTarget(mx::Node* target, bool t, float localScale) override;
    void StartHightLight(float position_x, float position_y, float size_x, float size_y) override;
    bool IsRaycastLocationValid(mx::Vec2 screen) const override { return TouchOutsideTarget(screen); }
};

class CircleTutorial : public BaseTutorial {
public:
    float diameter = 0;  // target radius
    float current = 0;   // radius shown
    float yVelocity = 0;

    void SetTarget(mx::Node* target, bool t, float localScale) override;
    void StartHightLight(float position_x, float position_y, float size_x, float size_y) override;
    bool IsRaycastLocationValid(mx::Vec2 screen) const override { return TouchOutsideTarget(screen); }
    void Update() override;

private:
    bool following_ = false;  // the shrink has started
};
