#pragma once
// An image whose sprite is named in the template: UpdateImage sets the sprite asset of
// that name (nothing when the name is empty). Runs when the node is created.

#include <string>

#include "engine/Component.hpp"

class UIImage : public mx::Component {
public:
    std::string ImagePath;

    void Awake() override { UpdateImage(); }
    void UpdateImage();
};
