#pragma once
// Runs an ITweenEffect on its own object: at start when AutoStart, looping when IsLoop.
// Without an effect set, Play and Stop do nothing.

#include <memory>

#include "engine/Component.hpp"
#include "framework/ITweenEffect.hpp"

class BaseTweenEffect : public mx::Component {
public:
    bool AutoStart = false;
    bool IsLoop = false;
    std::unique_ptr<ITweenEffect> Tween;

    void Start() override;
    void Play();
    void Stop();
    void OnDestroy() override { Stop(); }
};
