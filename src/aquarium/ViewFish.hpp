#pragma once
// The idle view of a fish model shown on a screen (rewards popup, info screens). Its
// animation comes with the fish art.

#include "engine/Component.hpp"

class ViewFish : public mx::Component {
public:
    void Start() override;
};
