#pragma once
// A two-state switch: DefaultObject shows in the default state, LightObject in the other.
// The state survives activations; onChanged fires only when the state really changes.

#include "engine/Component.hpp"
#include "engine/Weak.hpp"
#include "framework/EventBool.hpp"

class UIComplex : public mx::Component {
public:
    EventBool onChanged;
    mx::Weak<mx::Node> DefaultObject;
    mx::Weak<mx::Node> LightObject;
    bool IsDefault = false;

    void Awake() override { ShowState(IsDefault); }
    void SetState(bool isDefault);

private:
    void ShowState(bool isDefault);
};
