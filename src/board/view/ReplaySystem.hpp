#pragma once
// The replay of the same deal in place: once the deal is laid out and play can start, the
// opening layout is recorded into the board's own copy of the description (string_start,
// kept from then on, also when a later start of the description finds it there); a replay
// puts the core back to it and rebuilds every pile's cards from it, with the per-game
// systems reset. New at every deal; owned by the board.

#include "board/view/NormalPoker.hpp"

class SolitaireBoard;

// One card of a pile's rebuild.
struct ReplayNormalPoker {
    NormalPoker* normal_poker = nullptr;
    bool available = false;  // face up
};

class ReplaySystem {
public:
    // Records the layout unless the description already holds a snapshot.
    void StartSystem(SolitaireBoard* board);
    // The opening layout again; false (nothing changed) without a snapshot, or when the
    // core refuses it (a finished deal, a snapshot that is not the 52 cards).
    bool LevelReplay(SolitaireBoard* board);
};
