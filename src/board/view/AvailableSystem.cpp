/*
 * Both tests pass straight through to the core's search of the current deal and answer false while
 * there is no board or no game.
 */
#include "board/view/AvailableSystem.hpp"

#include "board/view/SolitaireBoard.hpp"

bool AvailableSystem::StartNextPokerRunning(const SolitaireBoard* board) const {
    const board::Game* game = board ? board->game() : nullptr;
    return game && game->StartNextPokerRunning();
}

bool AvailableSystem::StartRound(const SolitaireBoard* board) const {
    const board::Game* game = board ? board->game() : nullptr;
    return game && game->StartRound();
}
