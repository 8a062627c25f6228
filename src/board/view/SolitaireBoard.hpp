#pragma once
// The component that plays one deal on the play screen's board rectangle. It holds the
// rules core (board::Game), which decides every move, lock, record, score and phase,
// and animates what the core reports: it lays the piles out, flies the deal in, routes
// taps and drags to the core, and runs the finish and the win sequence. One result per
// deal goes out through game_call_event. Positions are reference pixels (board-local
// unless said otherwise); times are seconds of game time. Main thread only.
//
// It hosts its parts: BoardDealAnimation starts the deal, BoardEffectPlayer plays the
// core's effects, BoardDrag (a component on the same node) carries a dragged card,
// BoardWinSequence ends the deal and BoardDebug serves the debug panel; the hint,
// fast-mode and counter systems sit beside it. The core is read through const views
// only; every change is a core command.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/core/Effects.hpp"
#include "board/core/Game.hpp"
#include "board/core/SolitaireResultEvent.hpp"
#include "board/core/SolitaireStart.hpp"
#include "board/view/AvailableSystem.hpp"
#include "board/view/BoardDealAnimation.hpp"
#include "board/view/BoardDebug.hpp"
#include "board/view/BoardEffectPlayer.hpp"
#include "board/view/BoardWinSequence.hpp"
#include "board/view/ReplaySystem.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "framework/EventBool.hpp"

class ActivitySystem;
class AutoHintSystem;
class AuxiliarySystem;
class BoardDrag;
class CollectStack;
class DefaultStack;
class DisableSystem;
class HintSystem;
class MovesSystem;
class NextHideStack;
class NextOpenStack;
class NormalPoker;
class NormalStack;
class PlayScene;
class ResurrectionSystem;
class ScoreSystem;
class TimingSystem;
class TutorialSystem;

namespace mx {
class Button;
class CanvasGroup;
class Node;
struct PointerEventData;
}  // namespace mx

class SolitaireBoard : public mx::Component {
public:
    static constexpr float POKER_SIZE_X = 165;
    static constexpr float POKER_SIZE_Y = 229;
    static constexpr float kDragThreshold = 10;  // screen reference pixels
    static constexpr float kBarAway = -400;      // anchored y of the hidden button bar
    static constexpr float kBarSeconds = 0.25f;
    static constexpr float kTableauBelowBar = 220;  // room kept between tableau and bar

    // Where the board's own sequences stand. They run a step behind the core's Phase: the
    // deal animation still shows the tops turning after the core has started play, and the
    // win sequence waits for the finish's collection and the bar's slide.
    enum class Progress : std::uint8_t {
        Dealing,    // the deal animation (or a snapshot's reveal) runs
        Playing,    // it has ended
        Finishing,  // a finish began: the auto-finish, the last card by a move, the debug win
        Winning,    // the win sequence has begun; it runs once per deal
    };

    EventBool start_play_event;
    std::array<NormalStack*, board::kTableauCount> normal_stacks{};
    std::array<CollectStack*, board::kFoundationCount> collect_stacks{};
    NextOpenStack* next_open_stack = nullptr;
    NextHideStack* next_hide_stack = nullptr;
    DisableSystem* disable_system = nullptr;
    HintSystem* hint_system = nullptr;
    AutoHintSystem* auto_hint_system = nullptr;
    AvailableSystem available_system;
    TimingSystem* timing_system = nullptr;
    ScoreSystem* score_system = nullptr;
    MovesSystem* moves_system = nullptr;
    AuxiliarySystem* auxiliary_system = nullptr;
    ResurrectionSystem* resurrection_system = nullptr;
    ReplaySystem replay_system;
    TutorialSystem* tutorial_system = nullptr;
    ActivitySystem* puzzle_system = nullptr;
    ActivitySystem* battle_pass_system = nullptr;
    SolitaireStart solitaire_start;
    PlayScene* play_scene = nullptr;
    mx::Button* skip_animation_background = nullptr;
    mx::Node* skip_background = nullptr;
    // The auto-finish offer is shown. Not the core's offer_shown(): in fast mode the
    // board finishes at once instead of showing it.
    bool visable_level_completed = false;
    SolitaireResultEvent game_call_event;
    bool is_first_poker_completed = false;
    NextHideStack* next_hide_pokers_stack = nullptr;
    mx::Node* next_remain_poker_background = nullptr;

    // Every sound key the board plays goes here too (tests listen; empty: nothing).
    static inline std::function<void(std::string_view)> sound_listener;

    // --- the deal ---
    // Builds and starts the deal; returns at once. A description the core refuses leaves
    // the board empty (one error line).
    void StartBoard(PlayScene* scene, const SolitaireStart& start,
                    std::function<void(const SolitaireResult&)> game_call);
    // The deal is on the board and not yet won (the core may still be dealing).
    bool solitaire_playing() const {
        return game_ && (game_->phase() == board::Phase::Dealing || game_->phase() == board::Phase::Playing);
    }
    // The deal animation (or the restore) has ended; it stays so for the deal. Not the
    // core's phase: the core starts play as the tops turn, which the animation still shows.
    bool solitaire_start_playing() const { return progress_ != Progress::Dealing; }
    // The won deal's result has been sent.
    bool solitaire_completed() const { return game_ && game_->phase() == board::Phase::Won; }
    Progress progress() const { return progress_; }
    // The deal is being played and its deal animation is over.
    bool Available() const { return solitaire_playing() && solitaire_start_playing(); }
    void PlayerStart();
    void LevelFaild();
    int GetLayer() const;
    void UpdateRightHand();
    void RefreshRemainPoker();
    board::CardList NextHandPokers() const;
    static board::CardList SlitPokers(const board::CardList& cards) { return board::SlitPokers(cards); }
    // Drop candidates for a dragged card: piles whose anchor lies inside the box, nearest first.
    std::vector<NormalStack*> GetNormalStacks(NormalPoker* card) const;
    std::vector<CollectStack*> GetCollectStacks(NormalPoker* card) const;

    // --- rescue, magic card, replay ---
    // The paid rescue: level_easy, then one card up under the wand (nothing without one).
    void Resurrection();
    // The magic card, run on the play screen (the board keeps its handle): cards of ranks
    // 1..number go up.
    void PlayMagic(int number);
    // A magic run or rescue under way stops; its cards go where the core has them.
    void StopMagic();
    // The opening layout again, in play; without a snapshot (or with one the core refuses)
    // nothing changes.
    void LevelReplay();
#if MX_DEBUG_PANEL
    void DebugActivity() { debug_.DebugActivity(); }
#endif

    // --- completion (BoardWinSequence) ---
    void LevelCompletedByAllPokerOpen() { win_.LevelCompletedByAllPokerOpen(); }
    void LevelCompletedByAllPokerCollect() { win_.LevelCompletedByAllPokerCollect(); }
    void LevelCompleted() { win_.LevelCompleted(); }
#if MX_DEBUG_PANEL
    void DebugLevelCompleted() { debug_.DebugLevelCompleted(); }
#endif
    // The undo button: idle hint, one step back, the all-face-up check, stock counter.
    void UndoPoker();
    // One card of the end-of-deal collection (the core picks it); false when none went up.
    bool CollectOne();
    // Fast mode: the top card of `pile` (tableau or waste) up when it is safe, as an
    // undoable step; false when it stays.
    bool AuxiliaryPoker(board::PileId pile);
    // The robot's board move (its cases 1..6), played as a drop; false when the core refuses.
    bool RobotStep(const board::RobotMove& move);

    // --- input (PokerInput) ---
    void OnPokerClick(NormalPoker* card, mx::PointerEventData& e);
    void OnStockClick();
    void OnPokerBeginDrag(NormalPoker* card, mx::PointerEventData& e);
    // The card lies on a pile a drag may start from (tableau, waste, foundation).
    bool TakesDrag(const NormalPoker* card) const;

    // --- state for the play screen and tests ---
    const board::Game* game() const { return game_ ? &*game_ : nullptr; }
    board::Game* game() { return game_ ? &*game_ : nullptr; }
    NormalPoker* Poker(board::CardId c) const { return c <= board::kCardCount ? pokers_[c] : nullptr; }
    DefaultStack* Stack(board::PileId p) const;
    bool Dragging() const;
    mx::Node* ButtonBar() const;

    void Update() override;
    void OnDestroy() override;

private:
    friend class BoardDealAnimation;
    friend class BoardDebug;
    friend class BoardDrag;
    friend class BoardEffectPlayer;
    friend class BoardWinSequence;
    friend class ReplaySystem;
    friend class ResurrectionSystem;
    using Cause = BoardEffectPlayer::Cause;

    mx::Routine UpdateCollectNextLayoutSize();
    void ReplayViews();

    void Tap(NormalPoker* card, board::PileId pile);
    void Play(const board::Effects& fx, Cause cause) { effects_.Play(fx, cause); }
    void PlaySound(std::string_view key);
    void SnapAll() { effects_.SnapAll(); }
    void IdleHint();
    void HandOverTokens(NormalPoker* card);
    void SendResult(const SolitaireResult& result);
    void CollectPokerViews();
    void FindLayout();

    std::optional<board::Game> game_;
    std::array<NormalPoker*, board::kCardCount + 1> pokers_{};
    std::function<void(const SolitaireResult&)> game_call_;
    mx::CanvasGroup* group_ = nullptr;
    mx::Node* next_remain_pokers_ = nullptr;  // the counter's text node
    Progress progress_ = Progress::Dealing;
    mx::RoutineHandle magic_;  // on the play screen
    BoardDealAnimation deal_{*this};
    BoardEffectPlayer effects_{*this};
    BoardDrag* drag_ = nullptr;
    BoardWinSequence win_{*this};
    BoardDebug debug_{*this};
};
