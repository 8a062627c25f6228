#pragma once
// A component of the game that counts back-key presses as the game's own dispatcher reads
// them: what a sheet drawn over the game must not let through.

#include "engine/Component.hpp"
#include "engine/Input.hpp"

namespace mx::test {

class BackCounter : public mx::Component {
public:
    int presses = 0;
    void Update() override {
        if (mx::Input::BackPressed()) ++presses;
    }
};

}  // namespace mx::test
