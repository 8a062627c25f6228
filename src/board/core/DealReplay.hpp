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

    // The robot as it plays on the board: its own moves only (no fast-mode collection), to
    // the end of the deal (in fast mode the board finishes by itself once every tableau card
    // is face up; otherwise the robot plays on to the last card), the first loss at a
    // recycle, a turn with nothing to move, or `max_moves` moves. What the board's robot
    // must match, deal for deal.
    enum class RobotEnd { Won, Lost, Idle, Capped };
    struct RobotRun {
        RobotEnd end = RobotEnd::Idle;
        int moves = 0;
    };
    static RobotRun PlayAsRobot(const std::vector<int>& cards, bool three_hand_mode, bool fast_mode,
                                int max_moves = 1000);
};

}  // namespace board
