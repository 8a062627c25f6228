#pragma once
// The play screen: the screen that hosts one SolitaireBoard at
// "main_canvas/root/solitaire_board". For now it carries what the board uses (its layer,
// the input blockers from BaseScene, the first-move hook and the win animation's skip
// button) and a stand-in start: the board's result goes to the flow, and the pause button
// leads home. The other controls around the board come with the play screen.

#include <functional>
#include <string_view>

#include "board/core/SolitaireResult.hpp"
#include "board/core/SolitaireStart.hpp"
#include "framework/BaseScene.hpp"

class SolitaireBoard;

namespace mx {
class Button;
}

class PlayScene : public BaseScene {
public:
    static constexpr std::string_view kBoardPath = "main_canvas/root/solitaire_board";
    static constexpr std::string_view kSkipAnimationPath = "main_canvas/root/skip_animation_background";
    static constexpr std::string_view kPausePath =
        "main_canvas/root/solitaire_board/layout_buttons/btn_pause";
    static constexpr std::string_view kSettingsPath =
        "main_canvas/root/solitaire_board/default_layouts/btn_settings";

    using GameCall = std::function<void(SolitaireBoard* board, const SolitaireResult& result)>;

    // Starts the board on the deal; its result goes to game_call. The pause button leads
    // home when the deal allows it (until the pause dialog exists). replay_call is the
    // pause dialog's, kept for it. Settings open over the deal once the first deal has been
    // won, while the board holds none of its locks.
    void StartPlay(const SolitaireStart& solitaire_start, std::function<void()> replay_call,
                   GameCall game_call);

    // The player's first move of a deal withdraws the magic-card offer; there is no
    // offer yet.
    void SetMagicState() {}

    SolitaireBoard* GetBoard() const;
    mx::Button* GetSkipAnimationButton() const;
};
