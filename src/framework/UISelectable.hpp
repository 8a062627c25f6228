#pragma once
// A press feedback: on press its own node breathes (vertically only when BreatheY),
// unless a button on the node is not interactable.

#include "engine/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

class UISelectable : public mx::Component, public mx::IPointerDownHandler {
public:
    bool BreatheY = false;

    void OnPointerDown(mx::PointerEventData& e) override;
};
