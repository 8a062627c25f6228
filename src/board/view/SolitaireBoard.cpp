/*
 * Joins the rules core of one deal to the piles, cards and systems that show it. StartBoard clears
 * away the old deal, creates a new board::Game and has the views built from its piles. From then
 * on a tap, an undo, a card sent up or a frame's tick goes to the core first, and the effects it
 * returns go to Play for showing, so the core's piles are the truth and the views follow. Several
 * systems keep pointers into game_, so they must be unbound before it is replaced or destroyed.
 * Methods here test game_ because it stays null until a deal has started.
 */
#include "board/view/SolitaireBoard.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/GameData.hpp"
#include "board/view/ActivitySystem.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/AuxiliarySystem.hpp"
#include "board/view/BoardDrag.hpp"
#include "board/view/CollectStack.hpp"
#include "board/view/DisableSystem.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/MovesSystem.hpp"
#include "board/view/NextHideStack.hpp"
#include "board/view/NextOpenStack.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/NormalStack.hpp"
#include "board/view/PokerInput.hpp"
#include "board/view/ResurrectionSystem.hpp"
#include "board/view/ScoreSystem.hpp"
#include "board/view/TimingSystem.hpp"
#include "board/view/TutorialSystem.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySystemHelper.hpp"
#include "screens/PlayScene.hpp"
#include "screens/StatisticsHelper.hpp"

namespace {

constexpr std::string_view kSkipBackground = "skip_background";
constexpr std::string_view kSkipButton = "skip_background/btn_skip";
constexpr std::string_view kRemainBadge = "collect_next_layouts/next_layouts/next_remain_poker_background";
constexpr std::string_view kRemainText =
    "collect_next_layouts/next_layouts/next_remain_poker_background/next_remain_pokers";
constexpr std::string_view kStockPath = "collect_next_layouts/next_layouts/next_hide_pokers";
constexpr std::string_view kWastePath = "collect_next_layouts/next_layouts/next_open_pokers";
constexpr std::string_view kTopRow = "collect_next_layouts";
constexpr std::string_view kCollectRow = "collect_next_layouts/collect_layouts";
constexpr std::string_view kNextRow = "collect_next_layouts/next_layouts";
constexpr std::string_view kTableauRow = "normal_pokers";
constexpr std::string_view kButtonBar = "layout_buttons";
constexpr mx::Vec2 kBadgeOffset{52, 80};  // the stock counter over the stock's top-right corner
constexpr float kBadgeMargin = 6;

// The engine's random source, so a seeded run deals and places tokens the same way.
class EngineRandom final : public board::IRandom {
public:
    // An empty range gives lo and takes no number from the engine's source.
    int Range(int lo, int hi) override { return hi <= lo ? lo : mx::Random::Range(lo, hi); }
};

// Both anchors and the pivot get the same point, so position 0 puts that point of the node on the
// same point of its parent: {0, 0.5} pins it to the middle of the left edge, {1, 0.5} to the
// right.
void SetAnchors(mx::Node* n, mx::Vec2 v) {
    if (!n) return;
    n->anchor_min = v;
    n->anchor_max = v;
    n->pivot = v;
    n->SetAnchoredPosition({0, 0});
}

}  // namespace

// ---------------------------------------------------------------- lookups

DefaultStack* SolitaireBoard::Stack(board::PileId p) const {
    // Null has two meanings for callers: p is no pile, or the layout has no view for it.
    // StartBoard refuses to go on in the second case.
    if (!board::IsPile(p)) return nullptr;
    switch (board::KindOf(p)) {
        case board::PileKind::Waste:
            return next_open_stack;
        case board::PileKind::Stock:
            return next_hide_stack;
        case board::PileKind::Foundation:
            return collect_stacks[static_cast<std::size_t>(p - board::kFoundation0)];
        case board::PileKind::Tableau:
            return normal_stacks[static_cast<std::size_t>(p - board::kTableau0)];
    }
    return nullptr;
}

mx::Node* SolitaireBoard::ButtonBar() const {
    return node()->Find(kButtonBar);
}

// One above the play screen's layer, or 1 when the board has no play screen.
int SolitaireBoard::GetLayer() const {
    return (play_scene ? play_scene->GetLayer() : 0) + 1;
}

// The core's piles decide, not the card's place on screen. A card in no pile gives a negative
// index and is refused; of the piles, only the stock refuses.
bool SolitaireBoard::TakesDrag(const NormalPoker* card) const {
    if (!card || !game_) return false;
    int p = game_->piles().PileOf(card->Card());
    return p >= 0 && board::KindOf(static_cast<board::PileId>(p)) != board::PileKind::Stock;
}

board::CardList SolitaireBoard::NextHandPokers() const {
    return game_ ? game_->NextHandPokers() : board::CardList{};
}

// The order in which the search returns the stacks gives their index, so the first NormalStack
// found is tableau pile 0 and reordering the layout would renumber the piles. Stacks beyond the
// arrays are ignored and missing ones stay null. The disable, timing, score and moves systems may
// also stay null, which is why their users test them.
void SolitaireBoard::FindLayout() {
    auto tableau = node()->GetComponentsInChildren<NormalStack>(true);
    auto foundations = node()->GetComponentsInChildren<CollectStack>(true);
    normal_stacks.fill(nullptr);
    collect_stacks.fill(nullptr);
    for (std::size_t i = 0; i < tableau.size() && i < normal_stacks.size(); ++i)
        normal_stacks[i] = tableau[i];
    for (std::size_t i = 0; i < foundations.size() && i < collect_stacks.size(); ++i)
        collect_stacks[i] = foundations[i];
    next_open_stack = node()->GetComponentInChildren<NextOpenStack>(true);
    next_hide_stack = node()->GetComponentInChildren<NextHideStack>(true);
    disable_system = GetComponent<DisableSystem>();
    hint_system = GetComponent<HintSystem>();
    auto_hint_system = GetComponent<AutoHintSystem>();
    timing_system = GetComponent<TimingSystem>();
    score_system = GetComponent<ScoreSystem>();
    moves_system = GetComponent<MovesSystem>();
    auxiliary_system = GetComponent<AuxiliarySystem>();
    resurrection_system = GetComponent<ResurrectionSystem>();
    group_ = GetComponent<mx::CanvasGroup>();
    // The systems the board cannot do without are made when the template lacks them.
    if (!hint_system) hint_system = node()->AddComponent<HintSystem>();
    if (!auto_hint_system) auto_hint_system = node()->AddComponent<AutoHintSystem>();
    if (!auxiliary_system) auxiliary_system = node()->AddComponent<AuxiliarySystem>();
    if (!resurrection_system) resurrection_system = node()->AddComponent<ResurrectionSystem>();
    if (!group_) group_ = node()->AddComponent<mx::CanvasGroup>();
}

// ---------------------------------------------------------------- start

void SolitaireBoard::StartBoard(PlayScene* scene, const SolitaireStart& start,
                                std::function<void(const SolitaireResult&)> game_call) {
    // Must come first: the steps below use the stacks, systems and canvas group it finds or adds.
    FindLayout();
    // 1.
    is_first_poker_completed = false;
    group_->interactable = true;
    // 2.
    game_call_event.RemoveAllListeners();
    // The event was emptied just above, so the callback of an earlier deal does not hear this
    // deal's result.
    if (game_call) game_call_event.AddListener(std::move(game_call));
    // 3.
    skip_background = node()->Find(kSkipBackground);
    skip_animation_background = nullptr;
    if (scene)
        if (mx::Node* n = scene->node()->Find(PlayScene::kSkipAnimationPath)) {
            skip_animation_background = n->GetComponent<mx::Button>();
            n->SetActive(false);
        }
    next_remain_poker_background = node()->Find(kRemainBadge);
    next_remain_pokers_ = node()->Find(kRemainText);
    if (next_remain_poker_background) next_remain_poker_background->SetActive(false);
    // 4.
    if (mx::Node* n = node()->Find(kSkipButton))
        if (auto* b = n->GetComponent<mx::Button>()) {
            b->onClick.RemoveAllListeners();
            // The button keeps this listener, so it holds the board weakly: a click after the
            // board is gone does nothing.
            mx::Weak<SolitaireBoard> self(this);
            b->onClick.AddListener([self] {
                if (SolitaireBoard* s = self.Get()) {
                    s->LevelCompleted();
                    if (s->skip_background) s->skip_background->SetActive(false);
                }
            });
        }
    if (skip_background) skip_background->SetActive(false);
    visable_level_completed = false;
    // 5. The deal animation's end is per deal too: a new deal is not playable before it.
    // solitaire_playing follows the new deal's core from its start.
    play_scene = scene;
    progress_ = Progress::Dealing;
    solitaire_start = start;
    // Made on the first deal and used again for later ones; Reset clears what the last deal left
    // in it.
    if (!drag_) {
        drag_ = node()->AddComponent<BoardDrag>();
        drag_->owner = this;
    }
    drag_->Reset();
    // 6.
    if (moves_system) moves_system->Unbind();
    // These systems and the locks point into the old core, which is about to be replaced. The
    // score system, for one, reads its game in every LateUpdate.
    if (score_system) score_system->Unbind();
    if (timing_system) timing_system->Unbind();
    if (disable_system) disable_system->locks = nullptr;
    // The piles' lists and pokers_ hold plain pointers to these cards, so they are emptied
    // together with them.
    for (NormalPoker* p : node()->GetComponentsInChildren<NormalPoker>(true)) mx::Destroy(p->node());
    for (board::PileId p = 0; p < board::kPileCount; ++p)
        if (DefaultStack* s = Stack(p)) s->current_pokers.clear();
    pokers_.fill(nullptr);
    debug_.Clear();

    board::StartInputs inputs;
    inputs.play_win_number = StatisticsHelper::PlayWinNumber();
    // Passed as a function, not a value, so the core can ask for the time whenever it needs it.
    inputs.now_ticks = [] { return MySystemHelper::Now().Ticks(); };
    EngineRandom random;
    game_ = board::Game::Start(start, inputs, random);
    // With no core the board stays empty and unbound, and taps, undo and Update return early on
    // the null game_.
    if (!game_) return;
    for (board::PileId p = 0; p < board::kPileCount; ++p)
        if (!Stack(p)) {
            // One missing pile calls off the whole deal. Past this check the stacks are used
            // without null tests, here and in CollectPokerViews.
            mx::log::Errorf("[Solitaire] the board layout lacks pile {}; the deal is not started", int(p));
            game_.reset();
            return;
        }
    const board::Piles& piles = game_->piles();
    const int layer = GetLayer();
    // 7.
    mx::Node* bar = ButtonBar();
    for (int i = 0; i < board::kTableauCount; ++i) {
        NormalStack* s = normal_stacks[static_cast<std::size_t>(i)];
        s->sorting_layer = layer;
        if (bar) {
            // The bar's place is brought into the stack's own space, and the room for cards is the
            // distance to it less the bar's height and a gap. A bar 900 away and 120 high leaves
            // 780 less kTableauBelowBar.
            const mx::Vec2 y = s->node()->InverseTransformPoint(bar->WorldPosition().xy());
            s->StartSafetyZone(std::fabs(y.y) - bar->RectSize().y - kTableauBelowBar);
        }
        s->StartStack(i, piles);
    }
    // 8. 9.
    for (int i = 0; i < board::kFoundationCount; ++i) {
        collect_stacks[static_cast<std::size_t>(i)]->sorting_layer = layer;
        collect_stacks[static_cast<std::size_t>(i)]->StartStack(i, piles);
    }
    next_open_stack->sorting_layer = layer;
    next_open_stack->StartStack(piles);
    next_hide_stack->sorting_layer = layer;
    next_hide_stack->StartStack(start.three_hand_mode, piles);
    next_hide_pokers_stack = nullptr;
    if (mx::Node* n = node()->Find(kStockPath)) next_hide_pokers_stack = n->GetComponent<NextHideStack>();
    // Reads the piles' current_pokers, so it has to follow the StartStack calls.
    CollectPokerViews();
    // 10.
    if (disable_system) disable_system->locks = &game_->disable_system();
    hint_system->StopHint();
    // 11.
    auto_hint_system->StartSystem(play_scene, GameData::Get().play_level_tutorial ? 15.f : 5.f);
    // Set up but held back while the cards are dealt; IdleHint is what sets it going again.
    auto_hint_system->StopAutoHint();
    // 12. The core started the clock, score and moves; the labels follow it from here.
    if (timing_system) timing_system->Bind(*game_, play_scene);
    if (score_system) score_system->Bind(*game_);
    if (moves_system) moves_system->Bind(*game_);
    // 13.
    auxiliary_system->StopAllRoutines();
    resurrection_system->StopAllRoutines();
    // 14.
    if (!GetComponent<TutorialSystem>()) tutorial_system = node()->AddComponent<TutorialSystem>();
    puzzle_system = ActivitySystem::Find(node(), board::TokenKind::Puzzle);
    battle_pass_system = ActivitySystem::Find(node(), board::TokenKind::BattlePass);
    // Both activity systems are optional, and each is bound to the new core only when the search
    // finds one.
    if (puzzle_system) puzzle_system->Bind(*game_);
    if (battle_pass_system) battle_pass_system->Bind(*game_);
    // 15.
    available_system = AvailableSystem{};
    replay_system = ReplaySystem{};
    // 16. A drag in progress ends with the old deal too.
    StopAllRoutines();
    drag_->StopAllRoutines();
    // Started after StopAllRoutines, which would otherwise end it at once. The same holds for the
    // dealing routine below.
    StartRoutine(UpdateCollectNextLayoutSize());
    UpdateRightHand();
    // 17. The debug robot comes later; there is none to remove.
    // 18.
    StartRoutine(deal_.StartBoardRunning());
    // 19. The core placed the tokens on distinct tableau cards; the cards show them.
    for (int c = 1; c <= board::kCardCount; ++c)
        if (NormalPoker* p = pokers_[static_cast<std::size_t>(c)])
            p->SetTokens(game_->Tokens(static_cast<board::CardId>(c)));
}

// Builds the table from card id to view and ties each card's input to this board. It needs every
// pile's view to be present and its cards already in current_pokers.
void SolitaireBoard::CollectPokerViews() {
    pokers_.fill(nullptr);
    for (board::PileId p = 0; p < board::kPileCount; ++p) {
        DefaultStack* s = Stack(p);
        for (NormalPoker* card : s->current_pokers) {
            if (!card) continue;
            pokers_[card->Card()] = card;
            // An input already on the card is used again, so one touch is not handled twice.
            PokerInput* input = card->GetComponent<PokerInput>();
            if (!input) input = card->node()->AddComponent<PokerInput>();
            input->board = this;
            input->poker = card;
        }
    }
    PokerInput* stock_input = next_hide_stack->GetComponent<PokerInput>();
    if (!stock_input) stock_input = next_hide_stack->node()->AddComponent<PokerInput>();
    stock_input->board = this;
    // This input belongs to the stock pile itself and has no card, so the stock has something to
    // touch even when no cards lie on it.
    stock_input->poker = nullptr;
}

// Gives the top row the tableau's width. The wait until the end of the frame lets the layout
// settle, as the tableau's width may not be final when the deal starts.
mx::Routine SolitaireBoard::UpdateCollectNextLayoutSize() {
    mx::Node* tableau = node()->Find(kTableauRow);
    mx::Node* row = node()->Find(kTopRow);
    if (!tableau || !row) co_return;
    co_await mx::EndOfFrame{};
    row->size.x = tableau->RectSize().x;
    mx::LayoutRebuilder::ForceRebuild(row);
    // The new width moves the stock, so the sides and the counter's place are worked out again.
    UpdateRightHand();
}

// Lays the board out for the chosen hand. For the right hand the foundations go to the left edge
// and stock and waste to the right; for the left hand it is mirrored, with the order of waste and
// stock and of the buttons turned round too. Calling it again is harmless to the deal, as it
// touches only layout.
void SolitaireBoard::UpdateRightHand() {
    const bool right = GameData::Get().right_hand_mode_setting;
    mx::Node* collect = node()->Find(kCollectRow);
    mx::Node* next = node()->Find(kNextRow);
    SetAnchors(collect, right ? mx::Vec2{0, 0.5f} : mx::Vec2{1, 0.5f});
    SetAnchors(next, right ? mx::Vec2{1, 0.5f} : mx::Vec2{0, 0.5f});
    if (mx::Node* waste = node()->Find(kWastePath)) {
        if (right)
            waste->SetAsFirstSibling();
        else
            waste->SetAsLastSibling();
    }
    if (mx::Node* bar = ButtonBar()) {
        static constexpr std::array<std::string_view, 4> kLeft{"background", "btn_undo", "btn_hint",
                                                               "btn_pause"};
        static constexpr std::array<std::string_view, 4> kRight{"background", "btn_pause", "btn_hint",
                                                                "btn_undo"};
        const auto& names = right ? kRight : kLeft;
        // Moves on only when a child is found, so a missing button leaves no gap in the order.
        int index = 0;
        for (std::string_view name : names)
            if (mx::Node* n = bar->Find(name)) n->SetSiblingIndex(index++);
        mx::LayoutRebuilder::ForceRebuild(bar);
    }
    // Rebuilt now and not later, because the counter's place below is read from where the stock
    // stands after the layout.
    if (next) mx::LayoutRebuilder::ForceRebuild(next);
    if (collect) mx::LayoutRebuilder::ForceRebuild(collect);
    // The counter rides on the stock wherever the stock now is, kept inside the board's
    // rectangle (the safe area): at the right edge it would overhang the screen.
    if (next_remain_poker_background && next_hide_stack && next_remain_poker_background->Parent()) {
        // From the stock's space through world space into the board's, where the place can be
        // compared with the board's edges.
        mx::Vec2 at = node()->InverseTransformPoint(next_hide_stack->node()->TransformPoint(kBadgeOffset));
        const mx::Vec2 half = node()->RectSize() * 0.5f;
        const mx::Vec2 badge = next_remain_poker_background->RectSize() * 0.5f;
        // Clamping needs its low bound below its high one, so a board too narrow for the counter
        // is left alone. With a half width of 540, a badge half of 40 and the margin of 6, x stays
        // within 494 either way: a corner at 520 is pulled back to 494.
        if (half.x > badge.x + kBadgeMargin)
            at.x = std::clamp(at.x, -half.x + badge.x + kBadgeMargin, half.x - badge.x - kBadgeMargin);
        // position is relative to the parent, so the place goes back through world space into the
        // parent's.
        next_remain_poker_background->position = mx::Vec3(
            next_remain_poker_background->Parent()->InverseTransformPoint(node()->TransformPoint(at)));
    }
    // Cards being dragged stay under the finger; everything else follows its pile.
}

// Looks up whatever is still missing, so it also works when called before StartBoard has found the
// nodes.
void SolitaireBoard::RefreshRemainPoker() {
    if (!next_hide_pokers_stack)
        if (mx::Node* n = node()->Find(kStockPath)) next_hide_pokers_stack = n->GetComponent<NextHideStack>();
    if (!next_remain_poker_background) next_remain_poker_background = node()->Find(kRemainBadge);
    if (!next_remain_pokers_) next_remain_pokers_ = node()->Find(kRemainText);
    if (!game_ || !next_remain_poker_background) return;
    // Counted in the core, which has already made the move, while the cards on screen may still be
    // flying. At 0 the counter is hidden.
    const std::size_t count = game_->piles()[board::kStock].Size();
    next_remain_poker_background->SetActive(count > 0);
    if (next_remain_pokers_)
        if (auto* label = next_remain_pokers_->GetComponent<mx::Label>())
            label->SetText(std::to_string(count));
}

// ---------------------------------------------------------------- small operations

void SolitaireBoard::PlayerStart() {
    // Counts a play once per deal: the flag sits in this deal's copy of the start data, which
    // StartBoard replaces. A deal that comes with the flag already set is not counted here.
    if (solitaire_start.player_start) return;
    solitaire_start.player_start = true;
    StatisticsHelper::StartPlay(solitaire_start);
}

// The core has the last word: unless it accepts the loss, nothing is shown.
void SolitaireBoard::LevelFaild() {
    if (!solitaire_playing()) return;
    board::Effects fx = game_->LevelFaild();
    if (fx.accepted) Play(fx, Cause::Auto);
}

void SolitaireBoard::SendResult(const SolitaireResult& result) {
    game_call_event.Invoke(result);
}

// The "send_card" key makes no sound here, but the listener is still told of it.
void SolitaireBoard::PlaySound(std::string_view key) {
    if (key != "send_card") MyAudioHelper::PlaySound(std::string(key));
    if (sound_listener) sound_listener(key);
}

void SolitaireBoard::IdleHint() {
    if (auto_hint_system) auto_hint_system->StartHint(this);
}

// Lets a card's tokens fly to their activity systems. They go only if the debug panel had put some
// on this card or the core says the card's own were collected; otherwise the card keeps them.
void SolitaireBoard::HandOverTokens(NormalPoker* card) {
    if (!card || !game_) return;
    const board::CardId c = card->Card();
    // TakeTokens is asked first, ahead of the core. The two sets are joined bit by bit, so a card
    // with both kinds shows both.
    if (const std::uint8_t debug_tokens = debug_.TakeTokens(c)) {
        // Tokens the debug panel added are the view's own; the core never counted them.
        card->SetTokens(static_cast<std::uint8_t>(debug_tokens | game_->Tokens(c)));
    } else if (!game_->TokensCollected(c)) {
        return;
    }
    mx::Node* board_node = node();
    card->CollectPoker([board_node](mx::Node* token, board::TokenKind kind) {
        ActivitySystem::HandOver(board_node, token, kind);
    });
}

// Moves the core's time on by one frame. Whatever the tick returns is played, whether or not
// accepted is set, since these effects need not come from a move.
void SolitaireBoard::Update() {
    if (!game_) return;
    const double dt = mx::Time::DeltaTime();
    board::Effects fx = game_->tick(dt);
    if (fx.Size()) Play(fx, Cause::Auto);
}

void SolitaireBoard::OnDestroy() {
    // The drag's routine reads this board: it goes with it.
    if (drag_) drag_->StopAllRoutines();
    // These systems point into game_, which ends with the board, and may still run while the node
    // is being taken apart.
    if (moves_system) moves_system->Unbind();
    if (score_system) score_system->Unbind();
    if (timing_system) timing_system->Unbind();
    if (disable_system) disable_system->locks = nullptr;
}

// ---------------------------------------------------------------- taps

void SolitaireBoard::Tap(NormalPoker* card, board::PileId pile) {
    // The shared path of card and stock taps. Hints are stopped before the move, as they may point
    // at a card about to leave, and the idle hint starts over at the end, even after a refused
    // tap.
    if (!Available() || !game_) return;
    hint_system->StopHint();
    // Card 0 stands for no card, as when the stock itself is tapped.
    board::Effects fx = game_->apply(board::Move::Tap(pile, card ? card->Card() : 0));
    Play(fx, Cause::Tap);
    if (pile == board::kStock) RefreshRemainPoker();
    IdleHint();
}

void SolitaireBoard::OnPokerClick(NormalPoker* card, mx::PointerEventData&) {
    if (!card || !game_ || Dragging()) return;
    // The pile comes from the core, because the card's view may still be on its way to the pile it
    // already belongs to. A card in no pile is ignored.
    const int pile = game_->piles().PileOf(card->Card());
    if (pile < 0) return;
    Tap(card, static_cast<board::PileId>(pile));
}

void SolitaireBoard::OnStockClick() {
    if (!game_ || Dragging()) return;
    Tap(nullptr, board::kStock);
}

void SolitaireBoard::UndoPoker() {
    if (!Available() || !game_) return;
    const board::DisableSystem& locks = game_->disable_system();
    // Two locks of the core must both be open: the general one and the one for undo. Either one
    // closed leaves the board and the idle hint as they were.
    if (!locks.Available() || !locks.AvailableUndo()) return;
    IdleHint();
    board::Effects fx = game_->apply(board::Move::Undo());
    // An undo that was refused but dropped history still has something to show, so it is played as
    // well; any other refusal ends here.
    if (!fx.accepted && !fx.Has(board::EffectKind::HistoryDropped)) return;
    Play(fx, Cause::Undo);
    LevelCompletedByAllPokerOpen();
    RefreshRemainPoker();
}

// ---------------------------------------------------------------- drags

std::vector<NormalStack*> SolitaireBoard::GetNormalStacks(NormalPoker* card) const {
    // The flag given to Candidates picks the kind of pile, and the static_cast rests on it: true
    // must yield only tableau stacks here, and false only foundations in GetCollectStacks.
    std::vector<NormalStack*> out;
    for (DefaultStack* s : BoardDrag::Candidates(*this, card, true))
        out.push_back(static_cast<NormalStack*>(s));
    return out;
}

std::vector<CollectStack*> SolitaireBoard::GetCollectStacks(NormalPoker* card) const {
    std::vector<CollectStack*> out;
    for (DefaultStack* s : BoardDrag::Candidates(*this, card, false))
        out.push_back(static_cast<CollectStack*>(s));
    return out;
}

void SolitaireBoard::OnPokerBeginDrag(NormalPoker* card, mx::PointerEventData& e) {
    if (drag_) drag_->OnPokerBeginDrag(card, e);
}

// False before the first deal, when there is no drag component yet.
bool SolitaireBoard::Dragging() const {
    return drag_ && drag_->Dragging();
}

// ---------------------------------------------------------------- cards the board sends up

bool SolitaireBoard::AuxiliaryPoker(board::PileId pile) {
    // The result tells the caller whether a card went up. On false nothing was played and the
    // counter was not touched.
    if (!game_) return false;
    board::Effects fx = game_->AuxiliaryPoker(pile);
    if (!fx.accepted) return false;
    Play(fx, Cause::Collect);
    RefreshRemainPoker();
    return true;
}

// Sends up the next card the core picks, from whichever pile. A caller can repeat it until it
// returns false, which means no deal or nothing more accepted.
bool SolitaireBoard::CollectOne() {
    if (!game_) return false;
    board::Effects fx = game_->CollectRemaining();
    if (!fx.accepted) return false;
    Play(fx, Cause::Collect);
    RefreshRemainPoker();
    return true;
}

// ---------------------------------------------------------------- later features

void SolitaireBoard::Resurrection() {
    // Set whether or not the rescue then finds a card that fits.
    GameData::Get().level_easy = true;
    resurrection_system->Resurrection(this);
}

void SolitaireBoard::PlayMagic(int number) {
    if (!resurrection_system || !game_) return;
    // A run still going is ended first, since magic_ can hold only one handle and the older run
    // could no longer be stopped through it.
    StopMagic();
    if (play_scene)
        magic_ = play_scene->StartRoutine(resurrection_system->PlayMagic(this, number));
    else
        magic_ = StartRoutine(resurrection_system->PlayMagic(this, number));
}

// The routine must be stopped on the object that started it, so the choice between play screen and
// board has to match the one in PlayMagic. The handle is then emptied, so a second call has no old
// run to stop.
void SolitaireBoard::StopMagic() {
    // The cards' own flights first, then the run, whose guard puts the cards in place.
    if (resurrection_system) resurrection_system->Stop(this);
    if (play_scene)
        play_scene->StopRoutine(magic_);
    else
        StopRoutine(magic_);
    magic_ = {};
}

void SolitaireBoard::LevelReplay() {
    // The replay puts the core back to its opening layout and into play, which
    // solitaire_playing and solitaire_completed read; without a snapshot nothing changes.
    if (!replay_system.LevelReplay(this)) return;
    // Only after the core is back at its opening layout, since the idle hint started in there
    // looks at the deal as it now stands.
    ReplayViews();
    LevelCompletedByAllPokerOpen();
}

void SolitaireBoard::ReplayViews() {
    // The board's own sequences are back at play, with nothing left over from before:
    // no drag, no finish offer, no blockers.
    progress_ = Progress::Playing;
    if (drag_) {
        // The drag's routine is stopped before its state is reset, so it cannot go on with a card
        // it no longer holds.
        drag_->StopAllRoutines();
        drag_->Reset();
    }
    // The flag says whether the offer is showing, so it is read before it is cleared.
    if (visable_level_completed) win_.HideOffer(false);
    visable_level_completed = false;
    if (skip_background) skip_background->SetActive(false);
    // A finish or a flight cut short may have left the board deaf to input; this and the clearing
    // of the screen's blockers open it again.
    group_->interactable = true;
    if (play_scene) play_scene->ClearGraphicRaycasters();
    IdleHint();
}
