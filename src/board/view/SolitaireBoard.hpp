#pragma once
// The component that plays one deal on the play screen's board rectangle. It holds the
// rules core (board::Game), which decides every move, lock, record, score and phase,
// and animates what the core reports: it lays the piles out, flies the deal in, routes
// taps and drags to the core, and runs the finish and the win sequence. One result per
// deal goes out through game_call_event. Positions are reference pixels (board-local
// unless said otherwise); times are seconds of game time. Main thread only.
//
// It hosts its parts: BoardEffectPlayer plays the core's effects, BoardDrag (a component
// on the same node) carries a dragged card, the hint, fast-mode and counter systems sit
// beside it. The core is read through const views only; every change is a core command.

#include <array>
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
#include "board/view/BoardEffectPlayer.hpp"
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
    static constexpr float kTableauBelowBar = 220;    // room kept between tableau and bar
    static constexpr int kFlownCards = 37;            // cards that fly in; the rest appear
    static constexpr float kDealBelowScreen = 0.05f;  // screen heights below the bottom edge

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
    // The deal is on the board and not yet won (the core may still be dealing).
    bool solitaire_playing = false;
    // The deal animation is over. Not the core's phase: the core starts playing when the
    // tops turn, while the animation still shows them turning one by one.
    bool solitaire_start_playing = false;
    bool solitaire_completed = false;
    PlayScene* play_scene = nullptr;
    mx::Button* skip_animation_background = nullptr;
    mx::Node* skip_background = nullptr;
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
    // The deal is being played and its deal animation is over.
    bool Available() const { return solitaire_playing && solitaire_start_playing; }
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

    // --- entry points of later features ---
    void Resurrection();
    void PlayMagic(int number);
    void LevelReplay();
    void DebugActivity();

    // --- completion ---
    void LevelCompletedByAllPokerOpen();
    void LevelCompletedByAllPokerCollect();
    void LevelCompleted();
    void DebugLevelCompleted();
    // The undo button: idle hint, one step back, the all-face-up check, stock counter.
    void UndoPoker();
    // One card of the end-of-deal collection (the core picks it); false when none went up.
    bool CollectOne();
    // Fast mode: the top card of `pile` (tableau or waste) up when it is safe, as an
    // undoable step; false when it stays.
    bool AuxiliaryPoker(board::PileId pile);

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
    friend class BoardDrag;
    friend class BoardEffectPlayer;
    using Cause = BoardEffectPlayer::Cause;

    mx::Routine StartBoardRunning();
    mx::Routine DealPokers();
    mx::Routine UpdateCollectNextLayoutSize();
    mx::Routine LevelCompletedRunning();
    mx::Routine LevelCollectedRunning();
    mx::Routine LevelCompletedAnimationRunning(bool level_debug);
    mx::Routine SkipAniamtion(bool level_debug, std::vector<mx::Weak<NormalPoker>> running_pokers);
    mx::Routine DebugLevelCompletedRunning();
    void FinishLevel(const std::vector<mx::Weak<NormalPoker>>& cards, bool from_button);

    void Tap(NormalPoker* card, board::PileId pile);
    void Play(const board::Effects& fx, Cause cause) { effects_.Play(fx, cause); }
    void PlaySound(std::string_view key);
    void SnapAll() { effects_.SnapAll(); }
    void IdleHint();
    void ShowOffer();
    void HideOffer(bool animated);
    void SlideBarAway();
    void HandOverTokens(NormalPoker* card);
    void SendResult(const SolitaireResult& result);
    void CollectPokerViews();
    void FindLayout();

    std::optional<board::Game> game_;
    std::array<NormalPoker*, board::kCardCount + 1> pokers_{};
    std::array<std::uint8_t, board::kCardCount + 1> debug_tokens_{};
    std::function<void(const SolitaireResult&)> game_call_;
    mx::CanvasGroup* group_ = nullptr;
    mx::Node* next_remain_pokers_ = nullptr;  // the counter's text node
    BoardEffectPlayer effects_{*this};
    BoardDrag* drag_ = nullptr;
    bool win_started_ = false;
    mx::RoutineHandle skip_routine_;
    std::string deal_blocker_;
};
