#pragma once
// One ripple slot of the water ripple material: where it is (Center, screen fractions 0..1,
// y up), how far its ring has spread (Scale) and how hard it pushes (Strength). RippleAt
// tweens Scale from the start to the end scale and Strength down to 0 together, writing
// (center x, center y, scale, strength) into the material's "_Ripple{n}" property at every
// step; however the tween ends (completed or killed from outside) the slot's callback runs
// once. Running while Strength is above 0.

#include <functional>
#include <memory>
#include <string>

#include "engine/Math.hpp"
#include "engine/tween/TweenHandle.hpp"

namespace mx {
class Material;
}

class WaterRipple {
public:
    WaterRipple(int index, std::weak_ptr<mx::Material> mat, std::function<void()> callback);

    mx::Vec2 Center;
    float Scale = 0;
    float Strength = 0;

    bool IsRunning() const { return Strength > 0; }
    const std::string& Id() const { return _id; }
    void RippleAt(mx::Vec2 center, mx::Vec2 scale, float strength, float duration);
    // Another material (a new camera's), with the slot idle again.
    void Bind(std::weak_ptr<mx::Material> mat, std::function<void()> callback);
    // Ends the running sequence without its callback.
    void Stop();

private:
    void Write() const;

    std::string _id;  // "_Ripple1" .. "_Ripple5"
    std::weak_ptr<mx::Material> _mat;
    mx::TweenHandle _seq;
    std::function<void()> _callback;
    // Only the newest sequence's end calls back (RippleAt kills the one before).
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};
