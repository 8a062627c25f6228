#pragma once
// The deal's move counter. Past 50 moves a deal counts as hard going: AppendStep then
// reports that the player's next random deal should be an easy one.

namespace board {

class MovesSystem {
public:
    static constexpr int kEasyAfter = 50;

    void StartMoves(int moves) { play_moves = moves; }
    // Count + 1; true when the new count is above 50 (GameData.level_easy is to be set).
    bool AppendStep() { return ++play_moves > kEasyAfter; }
    int PlayMoves() const { return play_moves; }
    void Replay() { play_moves = 0; }

    int play_moves = 0;
};

}  // namespace board
