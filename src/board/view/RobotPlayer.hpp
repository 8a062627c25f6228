#pragma once
// Plays the deal on its board by itself, one move every half second of game time, with the
// rules core's choice of move (Game::robotMove): board moves go through the board as a drop
// would, draws and recycles as taps on the stock. It waits while a card is being dragged,
// gives up (with a warning) when no deal starts within 60 s or after 1000 moves in a deal,
// and ends at the deal's end: won, or the first loss the stock's recycle reports. A new deal
// on the board (SolitaireBoard::StartBoard) removes it. It sits on the board's object, or
// anywhere on the board's screen; without a board it removes itself with an error line.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class SolitaireBoard;

class RobotPlayer : public mx::Component {
public:
    static constexpr double kStep = 0.5;
    static constexpr double kStartBound = 60;
    static constexpr int kMaxMoves = 1000;

    enum class Outcome { Playing, Won, Lost, Capped, NoStart, NoBoard };
    struct Report {
        Outcome outcome = Outcome::Playing;
        int moves = 0;    // robot moves the board took
        int refused = 0;  // board moves the board would not make
        int idle = 0;     // polls in a row with nothing to move
    };

    // Called once when the robot's life ends, with how it went.
    std::function<void(const Report&)> on_finished;
    const Report& report() const { return report_; }
    SolitaireBoard* board() const { return board_.Get(); }

    void Start() override;
    mx::Routine StartPlay(SolitaireBoard* board);
    // One robot move, now.
    void StartPlayRunning(SolitaireBoard* board);

    static std::string_view OutcomeName(Outcome o);
    // The board of the play screen open now, or null.
    static SolitaireBoard* FindOpenBoard();
    // The script line `robot`: a new robot on the open play screen's board; "" when done.
    static std::string ScriptCommand();
    static void Register();

private:
    void Finish(Outcome outcome);

    mx::Weak<SolitaireBoard> board_;
    Report report_;
    bool finished_ = false;
};
