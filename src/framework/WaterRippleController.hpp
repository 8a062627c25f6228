#pragma once
// The touch-catching object of a screen's water (a full-screen, invisible touch target):
// each press plays the water drop, starts a ripple at the finger through the main camera's
// WaterRipplePostProcess (switched on for the ripple and off again once every slot is idle),
// and hands the whole press on to the control beneath, which then gets its press, release
// and click as if touched directly. It moves itself last among its siblings, so it lies
// over the rest of the screen. Not on a low-tier device: there it removes its own object
// when created, and touches reach the controls by themselves.

#include <functional>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "framework/WaterRippleSettings.hpp"

class WaterRipplePostProcess;

class WaterRippleController : public mx::Component, public mx::IPointerDownHandler {
public:
    static constexpr const char* kSound = "shuidi";

    // Whether the device is of the capable tier (the app answers; true until it does).
    static inline std::function<bool()> capable_device;

    mx::Weak<WaterRipplePostProcess> _waterRipplePostProcess;
    WaterRippleSettings _settings;
    mx::Vec2 _fitScale;

    void Awake() override;
    void Start() override;
    void OnPointerDown(mx::PointerEventData& e) override;

private:
    void PassOn(mx::PointerEventData& e);
    void OnAllCompleted();
};
