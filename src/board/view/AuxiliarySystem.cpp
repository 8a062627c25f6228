#include "board/view/AuxiliarySystem.hpp"

#include <algorithm>

#include "board/view/AutoHintSystem.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Log.hpp"

mx::Routine AuxiliarySystem::LevelCompleted(SolitaireBoard* board) {
    if (board->hint_system) board->hint_system->StopHint();
    if (board->auto_hint_system) board->auto_hint_system->StopAutoHint();
    mx::Weak<SolitaireBoard> weak(board);
    while (SolitaireBoard* b = weak.Get()) {
        board::Game* game = b->game();
        if (!game || game->piles().FoundationCardCount() == board::kCardCount) break;
        co_await mx::WaitSeconds(duration);
        duration = std::max(duration - step_duration, min_duration);
        b = weak.Get();
        if (!b || !b->game()) break;
        if (!b->CollectOne()) {
            mx::log::Error("[Solitaire] end-of-deal collection could not go on");
            break;
        }
    }
}
