#pragma once
// The replay of the same deal, new at every deal. Recording and replaying come with the
// replay feature; both entry points do nothing until then.

class SolitaireBoard;

class ReplaySystem {
public:
    void StartSystem(SolitaireBoard* /*board*/) {}
    void LevelReplay(SolitaireBoard* /*board*/) {}
};
