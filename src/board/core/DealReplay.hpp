#pragma once
// Checks a deal of the shipped lists through the real rules: replays a solver's move
// tokens (see DealSolver) with Game::apply from a fresh deal, fast mode off, or lets
// the robot's move choice play it with the fast-mode collection. Both end won only
// with 52 cards up, directly or through the end-of-deal collection once every tableau
// card is face up. A recycle that the no-moves test finds stuck fails either check.

#include <string>
#include <vector>

namespace board {

class DealReplay {
public:
    struct Outcome {
        bool won = false;
        std::string why;  // when not won
        int moves = 0;    // tokens replayed, or robot moves made
        int recycles = 0;
    };

    static Outcome Replay(const std::vector<int>& cards, bool three_hand_mode, const std::string& solution);

    // The robot plays; a win needs at most `max_moves` robot moves and `max_recycles`
    // recycles.
    static Outcome RobotPlay(const std::vector<int>& cards, bool three_hand_mode, int max_moves = 400,
                             int max_recycles = 2);
};

}  // namespace board
