#pragma once
// Placed on a screen's close button: the back key on that screen presses the button,
// provided the button's own node is active and the button interactable; otherwise the
// key does nothing there (the layer still takes it).

#include "engine/Component.hpp"

class EscapeButtonControler : public mx::Component {
public:
    void Awake() override;
};
