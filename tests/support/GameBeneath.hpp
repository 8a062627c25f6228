#pragma once
// The game beneath a sheet drawn over it: what the sheet must not let through.

#include "engine/Component.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"

namespace mx::test {

// A component of the game that counts back-key presses as the game's own dispatcher reads them.
class BackCounter : public mx::Component {
public:
    int presses = 0;
    void Update() override {
        if (mx::Input::BackPressed()) ++presses;
    }
};

// A game canvas under the sheets (sorting order 100) whose button fills the screen and
// counts the taps that reach it in `taps`; its back counter is returned.
inline BackCounter* CreateGameBeneath(int& taps) {
    mx::Node* game = mx::Node::Create("game");
    game->AddComponent<mx::Canvas>()->sorting_order = 100;
    game->AddComponent<mx::GraphicRaycaster>();
    mx::Node* under = mx::Node::Create("under", game);
    under->anchor_min = {0, 0};
    under->anchor_max = {1, 1};
    under->size = {0, 0};
    under->AddComponent<mx::Image>();
    under->AddComponent<mx::Button>()->onClick.AddListener([&taps] { ++taps; });
    return game->AddComponent<BackCounter>();
}

}  // namespace mx::test
