#pragma once
// The five ripple slots of the water ripple material, shared by every screen's controller
// for the whole run. Positions come in the engine's screen space (reference pixels of the
// 1080x1920 canvas, y up), so (540, 960) is the centre (0.5, 0.5) whatever the window's size.
// One ripple at a time: a touch while one runs is ignored. The material is held weakly: a
// new camera's material re-binds the slots (idle again) instead of leaving them writing to
// one that is gone. Static; main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.hpp"
#include "framework/WaterRipple.hpp"

namespace mx {
class Material;
}

class WaterRipplePool {
public:
    static constexpr int kSlots = 5;

    static inline std::vector<WaterRipple> _pools;
    static inline float _sWidth = 0;
    static inline float _sHeight = 0;
    static inline std::function<void()> _allCompleted;
    static inline bool _water_running = false;

    // Makes the five slots on the material the first time; a later call with another (or a
    // lost) material binds the slots and the callback to it instead. Sets "_ReferenceRes".
    static void Init(const std::shared_ptr<mx::Material>& material, std::function<void()> allCompleted);
    // Position in screen reference pixels; scale (start, end). Ignored while a ripple runs.
    static void RippleAt(mx::Vec2 position, mx::Vec2 scale, float strength, float duration);
    static void OnCompleted();
    static bool AnyRunning();
    // What a new process starts with.
    static void ResetForTests();

private:
    static inline std::weak_ptr<mx::Material> material_;
};
