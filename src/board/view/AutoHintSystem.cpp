#include "board/view/AutoHintSystem.hpp"

#include "app/GameData.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "screens/PlayScene.hpp"

void AutoHintSystem::StartHint(SolitaireBoard* board) {
    StopAutoHint();
    if (!board || !GameData::Get().auto_hint_setting) return;
    StartRoutine(AutoHintRunning(mx::Weak<SolitaireBoard>(board)));
}

void AutoHintSystem::StopAutoHint() {
    StopAllRoutines();
}

bool AutoHintSystem::MayShow(const SolitaireBoard* board) const {
    // A held drag counts as well as the pause flag: a drag cut short may not resume it.
    return timing_running && board->Available() && !board->Dragging() &&
           (!play_scene || play_scene->Available());
}

mx::Routine AutoHintSystem::AutoHintRunning(mx::Weak<SolitaireBoard> weak) {
    // 1.
    co_await mx::WaitSeconds(hint_second);
    for (;;) {
        // 2.
        SolitaireBoard* board = weak.Get();
        if (!board) co_return;
        if (MayShow(board)) {
            mx::Routine search = SearchRunning(weak);
            co_await search;
            co_await mx::WaitSeconds(kAfterSearch);
        } else {
            co_await mx::WaitSeconds(kRetry);
        }
        // 3.
    }
}

mx::Routine AutoHintSystem::SearchRunning(mx::Weak<SolitaireBoard> weak) {
    // 1.
    co_await mx::EndOfFrame{};
    SolitaireBoard* board = weak.Get();
    const board::Game* game = board ? board->game() : nullptr;
    if (!game) co_return;
    // 2. 3. A board move, else a card left to draw or to turn over.
    const board::Piles& piles = game->piles();
    const bool found =
        game->StartNextPokerRunning() || !piles[board::kStock].Empty() || !piles[board::kWaste].Empty();
    if (!found) co_return;
    // 4. The sequence shows everything itself, as for the hint button.
    co_await mx::EndOfFrame{};
    board = weak.Get();
    if (board && board->hint_system) board->hint_system->StartHint(board);
}
