/*
 * Plays a deal to its end on a real Game, either from a solution's tokens or by the robot's own
 * choices, and reports how it went. Each run builds its own game with Fresh and calls Settle
 * before acting, so that locks from the previous step don't refuse the next. Ended tells when play
 * may stop and Finish then tries to bring up the remaining cards; a deal counts as won only by the
 * number of cards on the foundations.
 */
#include "board/core/DealReplay.hpp"

#include <optional>
#include <sstream>

#include "board/core/Game.hpp"
#include "board/core/SeededRandom.hpp"

namespace board {

namespace {

// The fixed seed hands Game::Start the same random source on each run, so runs of one deal can be
// compared. On failure `why` is set and the result is empty.
std::optional<Game> Fresh(const std::vector<int>& cards, bool three, std::string& why) {
    std::vector<int> copy = cards;
    auto start = SolitaireStart::FromList(copy, three);
    if (!start) {
        why = "not a deal";
        return std::nullopt;
    }
    SeededRandom random(1);
    auto g = Game::Start(*start, {}, random);
    if (!g) {
        why = "not a deal";
        return std::nullopt;
    }
    g->StartPlaying();
    return g;
}

// Locks run out between steps, as they do between a player's taps.
void Settle(Game& g) {
    g.PauseTiming();
    g.tick(1.0);
}

// Every tableau card face up: the auto-finish and the end-of-deal collection.
bool Finish(Game& g) {
    if (g.phase() == Phase::Playing) {
        if (!g.piles().AllTableauFaceUp()) return false;
        g.LevelCompleted();
    }
    // The work is done in the condition: it collects until a call is refused, and the bound of 53
    // rounds ends the loop even if none is.
    for (int i = 0; i <= kCardCount && g.CollectRemaining().accepted; ++i) {
    }
    return g.piles().FoundationCardCount() == kCardCount;
}

// True also when play has stopped for another reason, so callers still need Finish to know whether
// the deal is won.
bool Ended(const Game& g) {
    return g.phase() != Phase::Playing || g.piles().AllTableauFaceUp();
}

}  // namespace

DealReplay::Outcome DealReplay::Replay(const std::vector<int>& cards, bool three,
                                       const std::string& solution) {
    Outcome out;
    auto g = Fresh(cards, three, out.why);
    if (!g) return out;
    std::istringstream in(solution);
    std::string t;
    while (in >> t) {
        // A solution must stop at the move that turns up the last face-down card. DealSolver's
        // search ends there too, so further tokens mean the two disagree.
        if (Ended(*g)) {
            out.why = "tokens left after the win";
            return out;
        }
        Settle(*g);
        int taps = 0;
        if (t[0] == 'd') {
            taps = t.size() == 1 ? 1 : std::atoi(t.c_str() + 1);
            // "d" is one tap and "d3" three. atoi gives 0 for "dx", which fails here; 24 is the
            // whole stock after 28 cards go to the tableau.
            if (taps <= 0 || taps > 24) {
                out.why = "bad token " + t;
                return out;
            }
        }
        bool recycle = t == "r";
        if (taps || recycle) {
            for (int i = 0; i < (recycle ? 1 : taps); ++i) {
                // Tapping the stock means a draw or a recycle depending on whether it is empty, so
                // the token must agree with the board before every tap.
                if (recycle != g->piles()[kStock].Empty()) {
                    out.why = recycle ? "recycle with cards in the stock" : "draw from an empty stock";
                    return out;
                }
                Settle(*g);
                if (!g->apply(Move::Tap(kStock)).accepted) {
                    out.why = "stock tap refused";
                    return out;
                }
            }
            if (recycle) {
                ++out.recycles;
                if (g->loss_reported()) {
                    out.why = "stuck at a recycle";
                    return out;
                }
            }
            // Counts tokens, not taps: "d3" adds one.
            ++out.moves;
            continue;
        }
        std::size_t used = 0;
        int card = 0;
        try {
            // For "12t3" this gives card 12 and `used` 2, leaving 't' and pile digit 3 to be read
            // below. Text without a leading number, or with one too large, throws and leaves
            // `card` at 0.
            card = std::stoi(t, &used);
        } catch (...) {
            used = 0;
        }
        // Digits with no letter after them fail here, which keeps t[used] inside the token.
        if (!IsCard(card) || used >= t.size()) {
            out.why = "bad token " + t;
            return out;
        }
        int from = g->piles().PileOf(static_cast<CardId>(card));
        if (from < 0) {
            out.why = "card off the board: " + t;
            return out;
        }
        Move m;
        if (t[used] == 'f' && used + 1 == t.size()) {
            // The token names no suit, so all four foundations are offered as targets.
            m = Move::Drop(static_cast<PileId>(from), static_cast<CardId>(card),
                           {Foundation(0), Foundation(1), Foundation(2), Foundation(3)});
        } else if (t[used] == 't' && used + 2 == t.size() && t[used + 1] >= '0' && t[used + 1] <= '6') {
            m = Move::To(static_cast<PileId>(from), static_cast<CardId>(card), Tableau(t[used + 1] - '0'));
        } else {
            out.why = "bad token " + t;
            return out;
        }
        if (!g->apply(m).accepted) {
            out.why = "move refused: " + t;
            return out;
        }
        ++out.moves;
    }
    out.won = Finish(*g);
    if (!out.won) out.why = "the solution does not win";
    return out;
}

DealReplay::Outcome DealReplay::RobotPlay(const std::vector<int>& cards, bool three, int max_moves,
                                          int max_recycles) {
    Outcome out;
    auto g = Fresh(cards, three, out.why);
    if (!g) return out;
    while (!Ended(*g)) {
        // Tested before the move, so exactly `max_moves` moves may be made; a deal that ends on
        // the last of them still goes on to Finish.
        if (out.moves >= max_moves) {
            out.why = "too many moves";
            return out;
        }
        Settle(*g);
        RobotMove m = g->robotMove();
        if (m.robot_case == 9) {
            out.why = "no move";
            return out;
        }
        // The count goes up only for case 8 and before the step is made: with a limit of 2, the
        // third recycle ends the run and `recycles` reads 3.
        if (m.robot_case == 8 && ++out.recycles > max_recycles) {
            out.why = "too many recycles";
            return out;
        }
        Effects fx = g->RobotStep(m);
        if (!fx.accepted) {
            out.why = "robot move refused";
            return out;
        }
        ++out.moves;
        if (fx.Has(EffectKind::Lost)) {
            out.why = "stuck at a recycle";
            return out;
        }
        if (m.robot_case == 2 || m.robot_case == 3) g->FastCollect();
    }
    out.won = Finish(*g);
    if (!out.won) out.why = "the collection did not finish";
    return out;
}

DealReplay::RobotRun DealReplay::PlayAsRobot(const std::vector<int>& cards, bool three, bool fast_mode,
                                             int max_moves) {
    RobotRun out;
    std::string why;
    auto g = Fresh(cards, three, why);
    // A list that is no deal returns the defaults, Idle with 0 moves, and the reason is dropped.
    if (!g) return out;
    for (;;) {
        // Without fast mode the board only offers its auto-finish, and the robot plays on.
        if (fast_mode && Ended(*g) && Finish(*g)) {
            out.end = RobotEnd::Won;
            return out;
        }
        if (g->phase() != Phase::Playing) {
            out.end = g->piles().FoundationCardCount() == kCardCount ? RobotEnd::Won : RobotEnd::Idle;
            return out;
        }
        // Comes after the win tests, so a deal won on the last allowed move is Won, not Capped.
        if (out.moves >= max_moves) {
            out.end = RobotEnd::Capped;
            return out;
        }
        Settle(*g);
        const RobotMove m = g->robotMove();
        // Case 9 short-circuits, so RobotStep is not called without a move; a refused step ends
        // the same way, uncounted.
        if (m.robot_case == 9 || !g->RobotStep(m).accepted) {
            out.end = RobotEnd::Idle;
            return out;
        }
        ++out.moves;
        if (g->loss_reported()) {
            out.end = RobotEnd::Lost;
            return out;
        }
    }
}

}  // namespace board
