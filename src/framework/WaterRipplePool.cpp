/*
 * Lends a fixed set of slots to one ripple at a time. Init ties them to a material, RippleAt
 * raises the busy flag and starts a slot, and the slot's end returns through OnCompleted, which
 * lowers the flag and calls the callback of the latest Init.
 */
#include "framework/WaterRipplePool.hpp"

#include <algorithm>

#include "engine/App.hpp"
#include "engine/render/Material.hpp"

void WaterRipplePool::Init(const std::shared_ptr<mx::Material>& material, std::function<void()> allCompleted) {
    if (!material) return;
    _sWidth = static_cast<float>(mx::App::kReferenceWidth);
    _sHeight = static_cast<float>(mx::App::kReferenceHeight);
    _allCompleted = std::move(allCompleted);
    material->SetVector("_ReferenceRes", {_sWidth, _sHeight, 0, 0});
    if (_pools.empty()) {
        _pools.reserve(kSlots);  // the slots' tweens reach them by address
        for (int i = 0; i < kSlots; ++i) _pools.emplace_back(i, material, [] { OnCompleted(); });
    } else if (material_.lock() != material) {
        // A lost material locks to null, which differs from the one given, so it lands here too.
        for (WaterRipple& r : _pools) r.Bind(material, [] { OnCompleted(); });
        // Bind stops slots without their callback, so OnCompleted won't lower this flag; left
        // true, it would block later ripples.
        _water_running = false;
    }
    material_ = material;
}

void WaterRipplePool::RippleAt(mx::Vec2 position, mx::Vec2 scale, float strength, float duration) {
    if (_water_running || _pools.empty() || !(_sWidth > 0) || !(_sHeight > 0)) return;
    _water_running = true;
    // The weakest slot (an idle one, normally) takes the ripple; slots stay where they are.
    auto weakest = std::min_element(_pools.begin(), _pools.end(), [](const WaterRipple& a, const WaterRipple& b) {
        return a.Strength < b.Strength;
    });
    // On a 1080x1920 reference, (270, 1440) becomes (0.25, 0.75). Among equal strengths the first
    // slot wins.
    weakest->RippleAt({position.x / _sWidth, position.y / _sHeight}, scale, strength, duration);
}

void WaterRipplePool::OnCompleted() {
    // Lowered before the callback, which may then start a ripple.
    _water_running = false;
    if (!AnyRunning() && _allCompleted) _allCompleted();
}

bool WaterRipplePool::AnyRunning() {
    return std::any_of(_pools.begin(), _pools.end(), [](const WaterRipple& r) { return r.IsRunning(); });
}

void WaterRipplePool::ResetForTests() {
    // Kills the tweens while the slots they point to still exist.
    for (WaterRipple& r : _pools) r.Stop();
    _pools.clear();
    _sWidth = _sHeight = 0;
    _allCompleted = nullptr;
    _water_running = false;
    material_.reset();
}
