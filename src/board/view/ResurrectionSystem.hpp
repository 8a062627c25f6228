#pragma once
// The rescue and the magic card on the board: the rules core sends the cards up (every
// pile change is the core's, made at once), and this component flies them there: the
// rescued card under the wand "super_magic_ui", the magic's cards one after another. While
// either runs, input on the play screen is blocked, the idle hint waits and
// resurrection_running is true; a routine stopped midway (a replay, the screen going)
// releases all of that and puts every card where the core has it. Sits on the board's
// node; its cards are drawn at the board's layer + 30. Times are seconds of game time.

#include <string>
#include <string_view>

#include "board/core/Effects.hpp"
#include "board/core/Game.hpp"
#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class NormalPoker;
class SolitaireBoard;

class ResurrectionSystem : public mx::Component {
public:
    static constexpr std::string_view kWand = "super_magic_ui.prefab";
    static constexpr int kRaisedLayer = 30;
    static constexpr float kWandOffset = 250;  // 2.5 world units, below and beside the card
    static constexpr float kRise = 50;
    static constexpr double kMagicTail = 0.62;

    using ResurrectionResult = board::Game::ResurrectionResult;

    bool resurrection_running = false;

    // A rescue would move a card: the board is in play, nothing of ours runs and a card fits.
    static bool CanResurrection(const SolitaireBoard* board);
    // Starts the rescue unless one runs; nothing without a card that fits.
    void Resurrection(SolitaireBoard* board);
    // The magic run (the caller runs it): the core sends the cards up, this flies them.
    mx::Routine PlayMagic(SolitaireBoard* board, int remove_number);
    // Stops whatever runs here (its guard releases the blocker, the flag and the hint) and
    // puts every card where the core has it.
    void Stop(SolitaireBoard* board);

private:
    // Held by a routine from its start: released however the routine ends.
    class Running {
    public:
        Running(ResurrectionSystem& owner, SolitaireBoard* board);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        // The routine ran to its end: the cards are already in place.
        void Finished() { finished_ = true; }

    private:
        mx::Weak<ResurrectionSystem> owner_;
        mx::Weak<SolitaireBoard> board_;
        std::string blocker_;
        bool finished_ = false;
    };

    mx::Routine ResurrectionRunning(SolitaireBoard* board, ResurrectionResult found);
    // One magic card: turn, rise and spin, points, flight, landing.
    mx::Routine MagicCard(mx::Weak<SolitaireBoard> board, mx::Weak<NormalPoker> card, board::PileId to,
                          bool was_down, int sound);
    // The card leaves its pile's view; the pile's new top turns as the core has it.
    static NormalPoker* TakeOut(SolitaireBoard& board, board::CardId c, board::PileId from,
                                const board::Effects& fx);
    static void Land(SolitaireBoard& board, NormalPoker* card, board::PileId to);
    static void AfterRun(SolitaireBoard& board, const board::Effects& fx);

    mx::Weak<mx::Node> wand_;
};
