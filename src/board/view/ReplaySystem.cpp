/*
 * Saves the core's opening snapshot in the board's start description and, on a replay, brings the
 * core, the per-game systems and the pile views back to it in that order. The views are rebuilt
 * from the core's piles and not from the snapshot, so the core has to be restored before a card is
 * touched. Hints and magic are stopped before the cards are handed to their piles.
 */
#include "board/view/ReplaySystem.hpp"

#include <vector>

#include "board/view/ActivitySystem.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/AuxiliarySystem.hpp"
#include "board/view/DefaultStack.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/MovesSystem.hpp"
#include "board/view/NextHideStack.hpp"
#include "board/view/ScoreSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "board/view/TimingSystem.hpp"
#include "engine/Log.hpp"

void ReplaySystem::StartSystem(SolitaireBoard* board) {
    if (!board || !board->game() || board->solitaire_start.string_start) return;
    board->solitaire_start.string_start = board->game()->StartSnapshot();
}

bool ReplaySystem::LevelReplay(SolitaireBoard* board) {
    if (!board || !board->game() || !board->solitaire_start.string_start) return false;
    // The core puts its piles back first: a refused snapshot leaves the deal as it is.
    if (!board->game()->Replay(*board->solitaire_start.string_start)) return false;
    // 1. The per-game systems (the core reset its own counters, history and locks).
    if (board->puzzle_system) board->puzzle_system->Replay();
    if (board->battle_pass_system) board->battle_pass_system->Replay();
    if (board->moves_system) board->moves_system->Replay();
    if (board->timing_system) board->timing_system->Replay();
    if (board->score_system) board->score_system->Replay();
    if (board->hint_system) board->hint_system->StopHint();
    if (board->auto_hint_system) board->auto_hint_system->StopAutoHint();
    if (board->auxiliary_system) {
        board->auxiliary_system->StopAllRoutines();
        // Set after the routines have ended, so none of them can still change it.
        board->auxiliary_system->duration = AuxiliarySystem::kFirstWait;
    }
    board->StopMagic();
    // 2.-4. Every card from wherever it is onto its opening pile, face as recorded.
    const board::Piles& piles = board->game()->piles();
    for (board::PileId p = 0; p < board::kPileCount; ++p) {
        DefaultStack* stack = board->Stack(p);
        if (!stack) continue;
        // A pile that opens empty still gets its call, with an empty list, so cards it gained
        // during play do not go unnoticed. The list keeps the core's pile order, and a card
        // without a view is left out.
        std::vector<ReplayNormalPoker> cards;
        cards.reserve(piles[p].Size());
        for (board::CardId c : piles[p])
            if (NormalPoker* card = board->Poker(c)) cards.push_back({card, piles.FaceUp(c)});
        stack->StartReplay(cards, piles);
    }
    board->next_hide_stack->UpdateBackground(piles);
    board->RefreshRemainPoker();
    return true;
}
