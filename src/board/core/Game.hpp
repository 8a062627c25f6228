#pragma once
// One deal of Klondike as plain values: the piles, the undo history, the locks, the
// counters, the clock and the phase. Every rule, move, undo, score change and clock
// second is decided here; the view plays the returned Effects and lays cards out
// from piles(). Copyable (tests compare copies); a move allocates nothing.
// Main thread only. Times are seconds.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "board/core/CollectSoundSystem.hpp"
#include "board/core/DisableSystem.hpp"
#include "board/core/Effects.hpp"
#include "board/core/Hint.hpp"
#include "board/core/HintSearch.hpp"
#include "board/core/IRandom.hpp"
#include "board/core/Move.hpp"
#include "board/core/MovesSystem.hpp"
#include "board/core/Piles.hpp"
#include "board/core/ScoreSystem.hpp"
#include "board/core/SolitaireResult.hpp"
#include "board/core/SolitaireStart.hpp"
#include "board/core/StepBufferSystem.hpp"
#include "board/core/TimingSystem.hpp"

namespace board {

enum class Phase : std::uint8_t {
    Dealing,    // laid out; input waits for the deal animation (StartPlaying)
    Playing,    // the player moves cards; a reported loss does not end it
    Finishing,  // won: the last card is up or the auto-finish runs; no more input
    Won,        // the result has been sent
};

// What the board needs from outside at a deal's start, as plain values.
struct StartInputs {
    int play_win_number = 0;                  // won deals so far: the fish needs more than 3
    std::function<std::int64_t()> now_ticks;  // the game clock in 100 ns ticks, for results
};

class Game {
public:
    static constexpr float kTapLock = 0.1f;
    static constexpr float kDrawLock = 0.125f;
    static constexpr float kRecycleLock = 0.2f;
    static constexpr float kStepLock = 0.25f;  // undo after a move, drags after a draw or a turn
    static constexpr int kTableauToFoundation = 10;
    static constexpr int kWasteToFoundation = 15;
    static constexpr int kWasteToTableau = 5;
    static constexpr int kFoundationToTableau = 10;
    static constexpr int kWinBonus = 700000;
    static constexpr const char* kRunningCompleted = "running_completed";
    static constexpr PileId kNoPile = 0xFF;

    // Lays the deal out (refusing, with one error line, a description that is not a
    // deal), places the event tokens and restores the undo history, which is dropped
    // with one error line when it does not fit the board.
    static std::optional<Game> Start(const SolitaireStart& start, const StartInputs& inputs, IRandom& random);

    // --- state ---
    const Piles& piles() const { return piles_; }
    Phase phase() const { return phase_; }
    bool Available() const { return phase_ == Phase::Playing; }
    bool three_hand_mode() const { return three_hand_mode_; }
    bool loss_reported() const { return loss_reported_; }
    bool history_dropped() const { return history_dropped_; }
    bool player_start() const { return player_start_; }
    bool is_first_poker_completed() const { return is_first_poker_completed_; }
    bool offer_shown() const { return offer_shown_; }
    const SolitaireResult& Result() const { return result_; }

    // Read-only views: every change goes through a command below.
    const DisableSystem& disable_system() const { return disable_system_; }
    const StepBufferSystem& step_buffer_system() const { return step_buffer_system_; }
    const MovesSystem& moves_system() const { return moves_system_; }
    const TimingSystem& timing_system() const { return timing_system_; }
    const ScoreSystem& score_system() const { return score_system_; }
    const CollectSoundSystem& collect_sound_system() const { return collect_sound_system_; }

    // Tokens on a card (TokenKind bits), whether they were handed over, and the
    // count collected this deal per kind.
    std::uint8_t Tokens(CardId c) const { return tokens_[c]; }
    bool TokensCollected(CardId c) const { return collect_pokering_[c]; }
    int reward_number(TokenKind k) const { return reward_number_[static_cast<int>(k)]; }

    // --- commands ---
    // End of the deal animation (or of a snapshot's reveal): the tableau's top cards
    // turn up and play begins.
    Effects StartPlaying();
    // Every player step: taps, drops and the undo button, with their rules, locks,
    // records, counters and sounds.
    Effects apply(const Move& move);
    // A drag may start from this card: takes the pile's named lock (accepted) or not.
    Effects BeginDrag(PileId pile, CardId card);
    // The finger came up before the drag began: the lock goes, a tap follows.
    void CancelDrag(PileId pile) { disable_system_.Release(StackGuid(pile)); }
    // One frame: lock timers, the clock and its drain, score changes falling due.
    Effects tick(double dt);

    Effects ResumeTiming();
    void PauseTiming() { timing_system_.PauseTiming(); }
    // The deal cannot go on: the result (not completed) is ready; play is not ended.
    Effects LevelFaild();
    // The auto-finish: the clock runs on, history cleared, the board locked.
    Effects LevelCompleted();
    // Start of the win sequence: stops the clock and adds 700000 / seconds. The points added.
    int WinBonus();
    // The won deal's result, once.
    std::optional<SolitaireResult> Finish();
    // The debug panel's win, after LevelCompleted: every card onto its suit's foundation in
    // rank order, rule-free (no moves, no points), and no history left. Its effects are
    // the card moves; the view snaps to the piles rather than playing them.
    Effects CollectAllByRank();

    // The undo history's change notice (an undo button follows it).
    void OnHistoryChanged(std::function<void()> notice) { step_buffer_system_.on_changed = std::move(notice); }
    // Moves from now on cannot be undone, until RunningHistory (rescue and magic moves).
    void DisableHistory() { step_buffer_system_.DisableBuffer(); }
    void RunningHistory() { step_buffer_system_.RunningBuffer(); }

    // One robot move with its records, points and sounds. Draws and recycles go
    // through apply as taps on the stock, so their locks and the no-moves test hold.
    Effects RobotStep(const RobotMove& m);
    // Fast mode: sends the top card of `pile` up when it is safe, as a user step of its
    // own (records: marker, score, card move, uncovered card) between undo locks.
    Effects AuxiliaryPoker(PileId pile);
    // The fast-mode routine without its waits: passes over tableau 0..6 and the waste
    // until one sends nothing up. Stops as soon as play ends or every tableau card is
    // face up (the auto-finish takes over). Returns the cards sent up.
    int FastCollect(Effects* fx = nullptr);
    // The end-of-deal collection after LevelCompleted, one card per call in the
    // routine's order (tableau 0..6, the waste bottom first, the stock bottom first,
    // again). Not accepted once every card is up. Should a whole pass send nothing up,
    // the rest go to their suits' foundations in rank order, with one error line.
    Effects CollectRemaining();

    // Rule-free step operations for undo, auto-collect, the rescue, the magic card and
    // the robot: no rule, move count, score or record, except that a tableau pile left
    // with a face-down top turns it up and records that. Removes take the cards from
    // wherever they lie on the pile (false when one is not there). A card is in no pile
    // between a remove and its append; pair them. Appends to the stock turn cards face
    // down, to the waste and the foundations face up; one card landing on a foundation
    // hands over its tokens.
    void StepAppendPoker(PileId pile, CardId card, Effects& fx, PileId from = kNoPile);
    bool StepRemovePoker(PileId pile, CardId card, Effects& fx);
    void StepAppendPokers(PileId pile, std::span<const CardId> run, Effects& fx, PileId from = kNoPile);
    bool StepRemovePokers(PileId pile, std::span<const CardId> run, Effects& fx);

    // --- rescue, magic card, replay ---
    // A card taken out of the layout onto the foundation that accepts it.
    struct ResurrectionResult {
        CardId normal_poker = 0;
        PileId collect_stack = kNoPile;
        PileId start_stack = kNoPile;
        bool operator==(const ResurrectionResult&) const = default;
    };
    // The rescue's search: a face-down tableau card, then the stock, the waste, a face-up
    // tableau card; foundations tried by card count (fewest first, ties in board order),
    // each against every candidate of a stage before the next foundation.
    std::optional<ResurrectionResult> FindResult() const;
    // The magic's search for one rank (1 = ace): the tableau (face down or up), then the
    // stock, then the waste, with the foundations in the same order.
    std::optional<ResurrectionResult> FindNumberResult(int rank) const;
    // The rescue's pile change: the card found by FindResult goes up, turned face up;
    // the history is cleared and no move is counted; drags and undo wait 1 s. Not accepted
    // (nothing changes) when no card fits or play is not on.
    Effects Resurrection();
    // The magic card: for each rank 1..remove_number (13 at most) up to four cards found
    // in turn by FindNumberResult, each sent up at once for 10 points (shown as the view
    // flies it: card i's points fall due at MagicPointsDelay(i)). Nothing can be undone
    // afterwards: the history is cleared, recording stays off for the whole run and comes
    // back on at its end, found or not. Moved effects list the cards in the order found.
    Effects PlayMagic(int remove_number);
    static constexpr int kMagicPoints = 10;
    static constexpr double kMagicCardGap = 0.1;    // between two cards' starts
    static constexpr double kMagicPointsAt = 0.25;  // into a card's flight (after its rise)
    static constexpr double kMagicTurn = 0.1;       // a face-down card turns up first
    static constexpr double MagicPointsDelay(int i) { return kMagicCardGap * i + kMagicPointsAt; }
    // The replay snapshot of the board as it lies now (the layout once play can start):
    // {"collect_stacks", "normal_stacks", "next_open_stack", "next_hide_stack"}, each
    // card its number, negative when face down.
    nlohmann::ordered_json StartSnapshot() const;
    // The opening layout again from a StartSnapshot, in play, with moves, score, clock,
    // history, locks, collected tokens and collect sounds reset (tokens stay on their
    // cards). Refused with an error line for a snapshot that is not the 52 cards, with a
    // warning once the deal is finishing or won; either way nothing changes.
    bool Replay(const nlohmann::ordered_json& snapshot);

    // --- queries ---
    bool PokerAvailable(PileId target, CardId card) const { return piles_.PokerAvailable(target, card); }
    CardList NextPokers(PileId p, CardId c) const { return piles_.NextPokers(p, c); }
    bool SamePoker(PileId p, CardId c) const { return piles_.SamePoker(p, c); }
    CardList NextHandPokers() const { return piles_.NextHandPokers(three_hand_mode_); }
    // Every step a player could take now, by the rules alone (locks aside).
    MoveList legalMoves() const;
    // Some move of the hint groups exists on the board.
    bool StartNextPokerRunning() const;
    // Stuck for good: no board move and no reachable stock or waste card fits anywhere.
    bool StartRound() const;
    // Every hint, in the order the hint sequence shows them, and their number.
    HintList hints() const { return HintSearch::hints(piles_); }
    int HintNumbers() const { return HintSearch::HintNumbers(piles_); }
    // The robot's next move (its cases 1..9).
    RobotMove robotMove() const { return HintSearch::robotMove(piles_, three_hand_mode_); }
    // Fast mode: where the top card of `pile` (tableau or waste) may safely go, or
    // kNoPile. A pile a drag holds is skipped: its card waits for the next pass.
    PileId SafeFoundation(PileId pile) const;
    // Empty when the state is sound; otherwise what is wrong.
    std::string CheckInvariant() const;

    // The undo history in its JSON form, and the live board as a snapshot description.
    nlohmann::ordered_json ToBufferString() const { return step_buffer_system_.ToBufferString(piles_); }
    SolitaireStart Snapshot() const;

private:
    Game() = default;

    // Undoes one record on `piles`; with `live`, also its score, tokens and effects.
    // False when the record does not fit the board.
    bool UndoRecord(const StepBuffer& r, bool live, Effects& fx);
    Effects Undo();
    // The foundations in the searches' order: by card count, ascending, stable.
    std::array<PileId, kFoundationCount> SearchFoundations() const;
    // Finish state, locks and counters back to a fresh deal's (Replay).
    void ResetForReplay();

    void Push(StepBuffer r, std::span<const CardId> run = {}) {
        if (!suppress_push_) step_buffer_system_.AppendBuffer(r, run);
    }
    void Count(Effects& fx);
    void Hook(Effects& fx);
    void Sound(Effects& fx, board::Sound s) { fx.Add({EffectKind::PlaySound, 0, 0, 0, static_cast<int>(s)}); }
    void CollectSound(Effects& fx) {
        fx.Add({EffectKind::CollectSound, 0, 0, 0, collect_sound_system_.CollectPoker()});
    }
    void MoveCard(CardId c, PileId from, PileId to, Effects& fx);
    void Turn(CardId c, bool up, Effects& fx);
    void CollectPoker(CardId c, Effects& fx);
    void NextPoker(PileId p, Effects& fx);
    void LevelCompletedByAllPokerOpen(Effects& fx);
    void LevelCompletedByAllPokerCollect(Effects& fx);
    void HintPoker(const Hint& h, Effects& fx);
    void FinishPoker(CardId c, PileId from, int points, Effects& fx);
    void FinishByRank(Effects& fx);

    bool TapTableau(PileId p, CardId c, Effects& fx);
    bool TapWaste(CardId c, Effects& fx);
    bool TapFoundation(PileId f, CardId c, Effects& fx);
    bool Draw(Effects& fx);
    bool Recycle(Effects& fx);
    bool Drop(const Move& m, Effects& fx);

    // The player's moves, shared by taps and drops.
    void TableauToFoundation(PileId p, CardId c, PileId f, Effects& fx);
    void TableauToTableau(PileId p, const CardList& run, PileId q, Effects& fx);
    void WasteToFoundation(CardId c, PileId f, Effects& fx);
    void WasteToTableau(CardId c, PileId q, Effects& fx);
    void FoundationToTableau(PileId f, CardId c, PileId q, Effects& fx);
    void FoundationToFoundation(PileId f, CardId c, PileId g, Effects& fx);

    void AfterCommand(Effects& fx);
    bool Loose(CardId card) const;

    Piles piles_;
    StepBufferSystem step_buffer_system_;
    DisableSystem disable_system_;
    MovesSystem moves_system_;
    TimingSystem timing_system_;
    ScoreSystem score_system_;
    CollectSoundSystem collect_sound_system_;
    std::array<std::uint8_t, kCardCount + 1> tokens_{};
    std::array<bool, kCardCount + 1> collect_pokering_{};
    std::array<int, 3> reward_number_{};
    Phase phase_ = Phase::Dealing;
    bool three_hand_mode_ = false;
    bool reverse_clone_data_ = false;
    bool loss_reported_ = false;
    bool history_dropped_ = false;
    bool player_start_ = false;
    bool is_first_poker_completed_ = false;
    bool offer_shown_ = false;
    bool completed_ = false;
    bool suppress_push_ = false;
    bool check_collect_ = false;
    // Where the end-of-deal collection stands: 0 tableau, 1 waste, 2 stock.
    std::uint8_t finish_stage_ = 0;
    std::uint8_t finish_index_ = 0;
    bool finish_pass_moved_ = false;
    CardList finish_copy_;
    SolitaireResult result_;
    std::function<std::int64_t()> now_ticks_;
};

}  // namespace board
