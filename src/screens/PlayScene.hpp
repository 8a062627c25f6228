#pragma once
// The play screen: the screen that hosts one SolitaireBoard at
// "main_canvas/root/solitaire_board". For now it carries only what the board uses: its
// layer, the input blockers (from BaseScene), the first-move hook and the win
// animation's skip button. The controls around the board come with the play screen.

#include <string_view>

#include "framework/BaseScene.hpp"

class SolitaireBoard;

namespace mx {
class Button;
}

class PlayScene : public BaseScene {
public:
    static constexpr std::string_view kBoardPath = "main_canvas/root/solitaire_board";
    static constexpr std::string_view kSkipAnimationPath = "main_canvas/root/skip_animation_background";

    // The player's first move of a deal withdraws the magic-card offer; there is no
    // offer yet.
    void SetMagicState() {}

    SolitaireBoard* GetBoard() const;
    mx::Button* GetSkipAnimationButton() const;
};
