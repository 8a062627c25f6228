#pragma once
// One rating star: a switch (default = unlit) clicked through its pointer handler.
// Initialized binds the click once; later calls keep the first binding.

#include <functional>

#include "engine/Component.hpp"
#include "engine/Weak.hpp"
#include "framework/ListenerHandle.hpp"

class UIComplex;
class UIPointerHandler;

class UIRateStarItem : public mx::Component {
public:
    void Initialized(std::function<void()> action);
    void SetState(bool isDefault);

private:
    bool initialized_ = false;
    mx::Weak<UIComplex> uIComplex;
    mx::Weak<UIPointerHandler> button;
    ListenerHandle click_;
};
