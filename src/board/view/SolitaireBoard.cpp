#include "board/view/SolitaireBoard.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/GameData.hpp"
#include "board/core/CollectSoundSystem.hpp"
#include "board/view/ActivitySystem.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/AuxiliarySystem.hpp"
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
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "screens/ThemeHelper.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/FingerTouchHelper.hpp"
#include "framework/LocalizationLabel.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/TransformExtension.hpp"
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

// The engine's random source, so a seeded run deals and places tokens the same way.
class EngineRandom final : public board::IRandom {
public:
    int Range(int lo, int hi) override { return hi <= lo ? lo : mx::Random::Range(lo, hi); }
};

const char* SoundKey(board::Sound s) {
    switch (s) {
        case board::Sound::MoveCard:
            return "move_card";
        case board::Sound::DontMoveCard:
            return "dont_move_card";
        case board::Sound::FanCard:
            return "fan_card";
        case board::Sound::Button:
            return "button";
    }
    return "button";
}

bool IsTableau(board::PileId p) {
    return board::IsPile(p) && board::KindOf(p) == board::PileKind::Tableau;
}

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

int SolitaireBoard::GetLayer() const {
    return (play_scene ? play_scene->GetLayer() : 0) + 1;
}

bool SolitaireBoard::TakesDrag(const NormalPoker* card) const {
    if (!card || !game_) return false;
    int p = game_->piles().PileOf(card->Card());
    return p >= 0 && board::KindOf(static_cast<board::PileId>(p)) != board::PileKind::Stock;
}

board::CardList SolitaireBoard::NextHandPokers() const {
    return game_ ? game_->NextHandPokers() : board::CardList{};
}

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
    FindLayout();
    // 1.
    is_first_poker_completed = false;
    group_->interactable = true;
    solitaire_completed = false;
    // 2.
    game_call_event.RemoveAllListeners();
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
    play_scene = scene;
    solitaire_playing = true;
    solitaire_start_playing = false;
    solitaire_start = start;
    win_started_ = false;
    dragging_ = false;
    // 6.
    if (moves_system) moves_system->Unbind();
    if (score_system) score_system->Unbind();
    if (timing_system) timing_system->Unbind();
    if (disable_system) disable_system->locks = nullptr;
    for (NormalPoker* p : node()->GetComponentsInChildren<NormalPoker>(true)) mx::Destroy(p->node());
    for (board::PileId p = 0; p < board::kPileCount; ++p)
        if (DefaultStack* s = Stack(p)) s->current_pokers.clear();
    pokers_.fill(nullptr);
    debug_tokens_.fill(0);

    board::StartInputs inputs;
    inputs.play_win_number = StatisticsHelper::PlayWinNumber();
    inputs.now_ticks = [] { return MySystemHelper::Now().Ticks(); };
    EngineRandom random;
    game_ = board::Game::Start(start, inputs, random);
    if (!game_) {
        solitaire_playing = false;
        return;
    }
    for (board::PileId p = 0; p < board::kPileCount; ++p)
        if (!Stack(p)) {
            mx::log::Errorf("[Solitaire] the board layout lacks pile {}; the deal is not started", int(p));
            game_.reset();
            solitaire_playing = false;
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
    CollectPokerViews();
    // 10.
    if (disable_system) disable_system->locks = &game_->disable_system();
    hint_system->StopHint();
    // 11.
    auto_hint_system->StartSystem(play_scene, GameData::Get().play_level_tutorial ? 15.f : 5.f);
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
    if (puzzle_system) puzzle_system->Bind(*game_);
    if (battle_pass_system) battle_pass_system->Bind(*game_);
    // 15.
    available_system = AvailableSystem{};
    replay_system = ReplaySystem{};
    // 16.
    StopAllRoutines();
    StartRoutine(UpdateCollectNextLayoutSize());
    UpdateRightHand();
    // 17. The debug robot comes later; there is none to remove.
    // 18.
    StartRoutine(StartBoardRunning());
    // 19. The core placed the tokens on distinct tableau cards; the cards show them.
    for (int c = 1; c <= board::kCardCount; ++c)
        if (NormalPoker* p = pokers_[static_cast<std::size_t>(c)])
            p->SetTokens(game_->Tokens(static_cast<board::CardId>(c)));
}

void SolitaireBoard::CollectPokerViews() {
    pokers_.fill(nullptr);
    for (board::PileId p = 0; p < board::kPileCount; ++p) {
        DefaultStack* s = Stack(p);
        for (NormalPoker* card : s->current_pokers) {
            if (!card) continue;
            pokers_[card->Card()] = card;
            PokerInput* input = card->GetComponent<PokerInput>();
            if (!input) input = card->node()->AddComponent<PokerInput>();
            input->board = this;
            input->poker = card;
        }
    }
    PokerInput* stock_input = next_hide_stack->GetComponent<PokerInput>();
    if (!stock_input) stock_input = next_hide_stack->node()->AddComponent<PokerInput>();
    stock_input->board = this;
    stock_input->poker = nullptr;
}

mx::Routine SolitaireBoard::StartBoardRunning() {
    board::Effects opened;
    if (!solitaire_start.reverse_clone_data) {
        if (play_scene) deal_blocker_ = play_scene->AppendGraphicRaycaster();
        co_await DealPokers();
        solitaire_start_playing = true;
        if (play_scene) play_scene->DeleteGraphicRaycaster(deal_blocker_);
    } else {
        for (NormalPoker* p : pokers_)
            if (p) p->StartAlpha(1);
        co_await mx::WaitSeconds(0.1);
        solitaire_start_playing = true;
        if (game_) Play(game_->StartPlaying(), Cause::Auto);
    }
    LevelCompletedByAllPokerOpen();
    IdleHint();
    co_await mx::WaitSeconds(0.5);
    start_play_event.Invoke(solitaire_start.reverse_clone_data);
    replay_system.StartSystem(this);
    if (play_scene) play_scene->ClearGraphicRaycasters();
}

mx::Routine SolitaireBoard::DealPokers() {
    if (!game_) co_return;
    // Row by row over the tableau, then the stock bottom first.
    std::vector<NormalPoker*> order;
    const board::Piles& piles = game_->piles();
    std::size_t rows = 0;
    for (int i = 0; i < board::kTableauCount; ++i) rows = std::max(rows, piles[board::Tableau(i)].Size());
    for (std::size_t k = 0; k < rows; ++k)
        for (int i = 0; i < board::kTableauCount; ++i)
            if (k < piles[board::Tableau(i)].Size()) order.push_back(pokers_[piles[board::Tableau(i)][k]]);
    for (board::CardId c : piles[board::kStock]) order.push_back(pokers_[c]);
    std::erase(order, nullptr);

    co_await mx::EndOfFrame{};
    // Centred, a little below the screen's bottom edge, whatever the camera shows.
    const mx::Vec3 below = mx::UiSystem::ScreenToWorld(
        node(), {mx::App::kReferenceWidth * 0.5f, -kDealBelowScreen * mx::App::kReferenceHeight});
    for (NormalPoker* p : order) {
        p->node()->SetWorldPosition(below);
        p->StartAlpha(0);
    }
    co_await mx::WaitSeconds(0.01);
    MyAudioHelper::PlayLoop("send_card", -1);
    PlaySound("send_card");
    const std::size_t flown = std::min<std::size_t>(kFlownCards, order.size());
    for (std::size_t i = 0; i < flown; ++i) {
        NormalPoker* p = order[i];
        p->MoveTo(p->start_local_position, PokerMotion::Straight, NormalPoker::kMoveDuration);
        mx::BindTween<float>(
            p, [](NormalPoker& n) { return n.Alpha(); }, [](NormalPoker& n, float a) { n.StartAlpha(a); },
            1.f, 0.1f);
        p->node()->scale = {0.4f, 0.4f, 1};
        mx::DOScale(p->node(), 1.f, 0.1f);
        co_await mx::WaitSeconds(0.05);
    }
    MyAudioHelper::StopSound("send_card");
    co_await mx::WaitSeconds(0.25);
    for (std::size_t i = flown; i < order.size(); ++i) {
        order[i]->StartAlpha(1);
        order[i]->node()->position = order[i]->start_local_position;
    }
    // The core turns the tops; each turn is shown 0.025 s after the last.
    board::Effects fx = game_->StartPlaying();
    for (const board::Effect& e : fx) {
        if (e.kind != board::EffectKind::Turned) continue;
        if (NormalPoker* p = pokers_[e.card]) p->SetFace(e.value != 0, true);
        co_await mx::WaitSeconds(0.025);
    }
    board::Effects rest;
    for (const board::Effect& e : fx)
        if (e.kind != board::EffectKind::Turned) rest.Add(e);
    Play(rest, Cause::Auto);
    RefreshRemainPoker();
}

mx::Routine SolitaireBoard::UpdateCollectNextLayoutSize() {
    mx::Node* tableau = node()->Find(kTableauRow);
    mx::Node* row = node()->Find(kTopRow);
    if (!tableau || !row) co_return;
    co_await mx::EndOfFrame{};
    row->size.x = tableau->RectSize().x;
    mx::LayoutRebuilder::ForceRebuild(row);
    UpdateRightHand();
}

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
        int index = 0;
        for (std::string_view name : names)
            if (mx::Node* n = bar->Find(name)) n->SetSiblingIndex(index++);
        mx::LayoutRebuilder::ForceRebuild(bar);
    }
    if (next) mx::LayoutRebuilder::ForceRebuild(next);
    if (collect) mx::LayoutRebuilder::ForceRebuild(collect);
    // The counter rides on the stock wherever the stock now is.
    if (next_remain_poker_background && next_hide_stack && next_remain_poker_background->Parent())
        next_remain_poker_background->position =
            mx::Vec3(next_remain_poker_background->Parent()->InverseTransformPoint(
                next_hide_stack->node()->TransformPoint(kBadgeOffset)));
    // Cards being dragged stay under the finger; everything else follows its pile.
}

void SolitaireBoard::RefreshRemainPoker() {
    if (!next_hide_pokers_stack)
        if (mx::Node* n = node()->Find(kStockPath)) next_hide_pokers_stack = n->GetComponent<NextHideStack>();
    if (!next_remain_poker_background) next_remain_poker_background = node()->Find(kRemainBadge);
    if (!next_remain_pokers_) next_remain_pokers_ = node()->Find(kRemainText);
    if (!game_ || !next_remain_poker_background) return;
    const std::size_t count = game_->piles()[board::kStock].Size();
    next_remain_poker_background->SetActive(count > 0);
    if (next_remain_pokers_)
        if (auto* label = next_remain_pokers_->GetComponent<mx::Label>())
            label->SetText(std::to_string(count));
}

// ---------------------------------------------------------------- small operations

void SolitaireBoard::PlayerStart() {
    if (solitaire_start.player_start) return;
    solitaire_start.player_start = true;
    StatisticsHelper::StartPlay(solitaire_start);
}

void SolitaireBoard::LevelFaild() {
    if (!solitaire_playing || !game_) return;
    board::Effects fx = game_->LevelFaild();
    if (fx.accepted) Play(fx, Cause::Auto);
}

void SolitaireBoard::SendResult(const SolitaireResult& result) {
    game_call_event.Invoke(result);
}

void SolitaireBoard::PlaySound(std::string_view key) {
    if (key != "send_card") MyAudioHelper::PlaySound(std::string(key));
    if (sound_listener) sound_listener(key);
}

void SolitaireBoard::IdleHint() {
    if (auto_hint_system) auto_hint_system->StartHint(this);
}

void SolitaireBoard::HandOverTokens(NormalPoker* card) {
    if (!card || !game_) return;
    const board::CardId c = card->Card();
    if (debug_tokens_[c]) {
        // Tokens the debug panel added are the view's own; the core never counted them.
        card->SetTokens(static_cast<std::uint8_t>(debug_tokens_[c] | game_->Tokens(c)));
        debug_tokens_[c] = 0;
    } else if (!game_->TokensCollected(c)) {
        return;
    }
    mx::Node* board_node = node();
    card->CollectPoker([board_node](mx::Node* token, board::TokenKind kind) {
        ActivitySystem::HandOver(board_node, token, kind);
    });
}

void SolitaireBoard::SnapAll() {
    if (!game_) return;
    auto lookup = [this](board::CardId c) { return pokers_[c]; };
    for (board::PileId p = 0; p < board::kPileCount; ++p) Stack(p)->SnapToCore(game_->piles(), lookup);
    next_hide_stack->UpdateBackground(game_->piles());
    RefreshRemainPoker();
}

// ---------------------------------------------------------------- effects

void SolitaireBoard::PlayMoves(const board::Effects& fx, std::size_t& i, Cause cause) {
    const board::Effect& first = fx[i];
    const board::PileId from = first.from;
    const board::PileId to = first.to;
    std::vector<NormalPoker*> cards;
    // A draw turns each card as it moves: those turns belong to the group, which must
    // arrive together (one curve each, drawn at L + i).
    std::vector<board::Effect> turns;
    for (; i < fx.Size(); ++i) {
        const board::Effect& e = fx[i];
        if (e.kind == board::EffectKind::Moved && e.from == from && e.to == to) {
            if (NormalPoker* p = pokers_[e.card]) cards.push_back(p);
        } else if (e.kind == board::EffectKind::Turned && i > 0 &&
                   fx[i - 1].kind == board::EffectKind::Moved && fx[i - 1].card == e.card &&
                   fx[i - 1].from == from && fx[i - 1].to == to) {
            turns.push_back(e);
        } else {
            break;
        }
    }
    --i;
    for (const board::Effect& e : turns)
        if (NormalPoker* p = pokers_[e.card]) p->SetFace(e.value != 0, true);
    if (cards.empty() || !board::IsPile(to)) return;
    const board::Piles& piles = game_->piles();
    for (board::PileId p = 0; p < board::kPileCount; ++p) Stack(p)->Remove(cards);
    for (NormalPoker* c : cards) c->ClearSortingOrder();
    mx::Weak<SolitaireBoard> self(this);
    switch (board::KindOf(to)) {
        case board::PileKind::Tableau:
            // An undo puts cards back without the pulse of a player's move.
            if (cause == Cause::Undo)
                static_cast<NormalStack*>(Stack(to))->StepAppendPokers(cards, piles);
            else
                static_cast<NormalStack*>(Stack(to))->AppendPokers(cards, piles);
            break;
        case board::PileKind::Foundation: {
            auto* f = static_cast<CollectStack*>(Stack(to));
            if (cause == Cause::Tap || cause == Cause::Drop || cause == Cause::Collect) {
                for (NormalPoker* c : cards) {
                    mx::Weak<NormalPoker> weak(c);
                    f->AppendPoker(c, piles, [self, weak] {
                        if (SolitaireBoard* s = self.Get()) s->HandOverTokens(weak.Get());
                    });
                }
            } else {
                std::vector<mx::Weak<NormalPoker>> weak(cards.begin(), cards.end());
                f->StepAppendPokers(cards, piles, [self, weak] {
                    if (SolitaireBoard* s = self.Get())
                        for (const auto& w : weak) s->HandOverTokens(w.Get());
                });
            }
            break;
        }
        case board::PileKind::Waste:
            // Only a draw brings cards here by a move; a card coming back (undo) joins
            // the fan, which is laid out straight.
            if (from == board::kStock && cause != Cause::Undo)
                next_open_stack->AppendPokers(cards, piles);
            else
                next_open_stack->StepAppendPokers(cards, piles);
            break;
        case board::PileKind::Stock:
            // A drawn card taken back curves home (a recycle is played on its own).
            next_hide_stack->StepAppendPokers(cards, piles);
            break;
    }
    if (IsTableau(from)) static_cast<NormalStack*>(Stack(from))->RevokePokers(piles);
    // A waste card played by a drop leaves the fan as it is; every other change re-fans.
    if (from == board::kWaste && cause != Cause::Drop) next_open_stack->RevokePokers(piles);
    if (from == board::kWaste || to == board::kWaste || from == board::kStock || to == board::kStock)
        next_hide_stack->UpdateBackground(piles);
}

void SolitaireBoard::Play(const board::Effects& fx, Cause cause) {
    if (!game_) return;
    bool check_open = false;
    bool collected = false;
    for (std::size_t i = 0; i < fx.Size(); ++i) {
        const board::Effect& e = fx[i];
        NormalPoker* card = e.card <= board::kCardCount ? pokers_[e.card] : nullptr;
        switch (e.kind) {
            case board::EffectKind::Moved:
                PlayMoves(fx, i, cause);
                break;
            case board::EffectKind::Turned:
                if (card) card->SetFace(e.value != 0, true);
                break;
            case board::EffectKind::Refused:
                if (card) card->Punch();
                break;
            case board::EffectKind::PlaySound:
                PlaySound(SoundKey(static_cast<board::Sound>(e.value)));
                break;
            case board::EffectKind::CollectSound:
                PlaySound(board::CollectSoundSystem::SoundKey(e.value));
                break;
            case board::EffectKind::ScoreApplied:
                if (score_system) score_system->Play(e, card ? card->node() : nullptr);
                break;
            case board::EffectKind::TokenCollected:
                break;  // handed over when the card lands
            case board::EffectKind::Recycled: {
                std::vector<NormalPoker*> cards = next_open_stack->current_pokers;
                next_open_stack->current_pokers.clear();
                next_hide_stack->RecyclePokers(cards, game_->piles());
                break;
            }
            case board::EffectKind::Unrecycled: {
                std::vector<NormalPoker*> cards = next_hide_stack->current_pokers;
                next_hide_stack->current_pokers.clear();
                // Dealt back as a draw of them all: each turns up and curves to the fan.
                for (NormalPoker* c : cards) c->SetFace(true, true);
                next_open_stack->AppendPokers(cards, game_->piles());
                next_hide_stack->UpdateBackground(game_->piles());
                break;
            }
            case board::EffectKind::AllFaceUp:
            case board::EffectKind::FaceDownAgain:
                check_open = true;
                break;
            case board::EffectKind::AllCollected:
                collected = true;
                break;
            case board::EffectKind::FirstMove:
                is_first_poker_completed = true;
                if (play_scene) play_scene->SetMagicState();
                break;
            case board::EffectKind::PlayStarted:
                PlayerStart();
                break;
            case board::EffectKind::LevelEasy:
                if (moves_system)
                    moves_system->Play(e);
                else
                    GameData::Get().level_easy = true;
                break;
            case board::EffectKind::Lost:
                if (auto_hint_system) auto_hint_system->PauseAutoHint();
                SendResult(game_->Result());
                break;
            case board::EffectKind::AutoCollect:
                if (auxiliary_system) auxiliary_system->StartAuxiliary(this);
                break;
            case board::EffectKind::SecondShown:
            case board::EffectKind::FishStart:
                if (timing_system) timing_system->Play(e);
                break;
            case board::EffectKind::HistoryDropped:
                SnapAll();
                break;
        }
    }
    if (fx.truncated) SnapAll();
    if (collected) LevelCompletedByAllPokerCollect();
    if (check_open) LevelCompletedByAllPokerOpen();
}

void SolitaireBoard::Update() {
    if (!game_) return;
    const double dt = mx::Time::DeltaTime();
    board::Effects fx = game_->tick(dt);
    if (fx.Size()) Play(fx, Cause::Auto);
}

void SolitaireBoard::OnDestroy() {
    if (moves_system) moves_system->Unbind();
    if (score_system) score_system->Unbind();
    if (timing_system) timing_system->Unbind();
    if (disable_system) disable_system->locks = nullptr;
}

// ---------------------------------------------------------------- taps

void SolitaireBoard::Tap(NormalPoker* card, board::PileId pile) {
    if (!Available() || !game_) return;
    hint_system->StopHint();
    board::Effects fx = game_->apply(board::Move::Tap(pile, card ? card->Card() : 0));
    Play(fx, Cause::Tap);
    if (pile == board::kStock) RefreshRemainPoker();
    IdleHint();
}

void SolitaireBoard::OnPokerClick(NormalPoker* card, mx::PointerEventData&) {
    if (!card || !game_ || dragging_) return;
    const int pile = game_->piles().PileOf(card->Card());
    if (pile < 0) return;
    Tap(card, static_cast<board::PileId>(pile));
}

void SolitaireBoard::OnStockClick() {
    if (!game_ || dragging_) return;
    Tap(nullptr, board::kStock);
}

void SolitaireBoard::UndoPoker() {
    if (!Available() || !game_) return;
    const board::DisableSystem& locks = game_->disable_system();
    if (!locks.Available() || !locks.AvailableUndo()) return;
    IdleHint();
    board::Effects fx = game_->apply(board::Move::Undo());
    if (!fx.accepted && !fx.Has(board::EffectKind::HistoryDropped)) return;
    Play(fx, Cause::Undo);
    LevelCompletedByAllPokerOpen();
    RefreshRemainPoker();
}

// ---------------------------------------------------------------- drags

mx::Vec2 SolitaireBoard::ScreenToLocal(const mx::Node* rect, mx::Vec2 screen) const {
    mx::Vec2 local;
    mx::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, local);
    return local;
}

std::vector<DefaultStack*> SolitaireBoard::Candidates(NormalPoker* card, bool tableau) const {
    std::vector<std::pair<float, DefaultStack*>> kept;
    if (!card) return {};
    const mx::Vec3 card_world = card->node()->WorldPosition();
    const mx::Vec2 card_local = node()->InverseTransformPoint(card_world.xy());
    auto consider = [&](DefaultStack* s) {
        if (!s) return;
        const mx::Vec3 anchor_world = s->Anchor()->WorldPosition();
        const mx::Vec2 anchor_local = node()->InverseTransformPoint(anchor_world.xy());
        if (std::fabs(anchor_local.x - card_local.x) >= POKER_SIZE_X ||
            std::fabs(anchor_local.y - card_local.y) >= POKER_SIZE_Y)
            return;
        const float dx = anchor_world.x - card_world.x, dy = anchor_world.y - card_world.y;
        kept.emplace_back(std::sqrt(dx * dx + dy * dy), s);
    };
    if (tableau)
        for (NormalStack* s : normal_stacks) consider(s);
    else
        for (CollectStack* s : collect_stacks) consider(s);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DefaultStack*> out;
    for (const auto& k : kept) out.push_back(k.second);
    return out;
}

std::vector<NormalStack*> SolitaireBoard::GetNormalStacks(NormalPoker* card) const {
    std::vector<NormalStack*> out;
    for (DefaultStack* s : Candidates(card, true)) out.push_back(static_cast<NormalStack*>(s));
    return out;
}

std::vector<CollectStack*> SolitaireBoard::GetCollectStacks(NormalPoker* card) const {
    std::vector<CollectStack*> out;
    for (DefaultStack* s : Candidates(card, false)) out.push_back(static_cast<CollectStack*>(s));
    return out;
}

void SolitaireBoard::OnPokerBeginDrag(NormalPoker* card, mx::PointerEventData& e) {
    if (!Available() || !game_ || !card || dragging_) return;
    const int at = game_->piles().PileOf(card->Card());
    if (at < 0 || board::KindOf(static_cast<board::PileId>(at)) == board::PileKind::Stock) return;
    const auto pile = static_cast<board::PileId>(at);
    const bool foundation = board::KindOf(pile) == board::PileKind::Foundation;
    hint_system->StopHint();
    if (foundation) auto_hint_system->StopAutoHint();
    board::Effects fx = game_->BeginDrag(pile, card->Card());
    Play(fx, Cause::Tap);
    if (!fx.accepted) {
        if (!foundation) IdleHint();
        return;
    }
    // The idle hint restarts first, so the routine's hold on it lasts the whole drag.
    if (!foundation) IdleHint();
    dragging_ = true;
    StartRoutine(DragPoker(mx::Weak<NormalPoker>(card), pile, e.pointer_id, e.press_position));
}

mx::Routine SolitaireBoard::DragPoker(mx::Weak<NormalPoker> card, board::PileId pile, int finger,
                                      mx::Vec2 start) {
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{dragging_};
    mx::Node* ref = Stack(pile)->node();
    auto_hint_system->PauseAutoHint();
    const mx::Vec2 touch = ScreenToLocal(ref, start);
    bool begun = false;
    mx::Vec3 offset;
    std::vector<mx::Weak<NormalPoker>> run;
    for (;;) {
        co_await mx::EndOfFrame{};
        NormalPoker* c = card.Get();
        if (!c || !game_) {
            if (game_) game_->CancelDrag(pile);
            co_return;
        }
        mx::Touch t;
        const bool down = FingerTouchHelper::Contains(finger, t);
        if (!begun) {
            if (!down) {
                // Released before it moved far enough: a tap, routed by the card's pile now.
                game_->CancelDrag(pile);
                auto_hint_system->ResumeAutoHint();
                dragging_ = false;
                const int now = game_->piles().PileOf(c->Card());
                if (now >= 0) Tap(c, static_cast<board::PileId>(now));
                co_return;
            }
            const mx::Vec2 d = t.position - start;
            if (std::sqrt(d.x * d.x + d.y * d.y) <= kDragThreshold) continue;
            begun = true;
            c->KillTweens();
            run.emplace_back(c);
            if (IsTableau(pile)) {
                bool above = false;
                for (board::CardId id : game_->NextPokers(pile, c->Card())) {
                    NormalPoker* p = pokers_[id];
                    if (!p) continue;
                    if (p == c) {
                        above = true;
                        continue;
                    }
                    p->KillTweens();
                    if (above) {
                        p->node()->SetParent(c->node(), true);
                        run.emplace_back(p);
                    }
                }
            }
            c->node()->SetParent(node(), true);
            c->node()->SetAsLastSibling();
            c->SetSortingOrder(GetLayer() + board::kCardCount, 0);
            offset = c->node()->position - mx::Vec3(touch);
        }
        if (!down) {
            std::vector<NormalPoker*> cards;
            for (const auto& w : run)
                if (NormalPoker* p = w.Get()) cards.push_back(p);
            dragging_ = false;
            Drop(c, pile, cards);
            co_return;
        }
        const mx::Vec2 local = ScreenToLocal(ref, t.position);
        c->node()->position = mx::Vec3{local.x + offset.x, local.y + offset.y, 0};
    }
}

void SolitaireBoard::Drop(NormalPoker* card, board::PileId pile, const std::vector<NormalPoker*>& run) {
    auto_hint_system->ResumeAutoHint();
    card->ClearSortingOrder();
    const board::CardId c = card->Card();
    const board::CardList on_pile = game_->NextPokers(pile, c);
    bool still = on_pile.Size() == run.size() && !on_pile.Empty();
    for (std::size_t i = 0; still && i < run.size(); ++i) still = on_pile[i] == run[i]->Card();
    if (!still) {
        // Something took the held card while it was dragged: no move, every card to its slot.
        mx::log::Warningf("[Solitaire] dragged card {} is no longer where the drag took it from; no move",
                          static_cast<int>(c));
        game_->CancelDrag(pile);
        SnapAll();
        IdleHint();
        return;
    }
    board::Move m{board::Move::Kind::Drop, pile, c};
    auto add = [&m](DefaultStack* s) {
        if (m.target_count < m.targets.size()) m.targets[m.target_count++] = s->pile_id;
    };
    const bool foundation_first = board::KindOf(pile) != board::PileKind::Foundation;
    for (int pass = 0; pass < 2; ++pass) {
        const bool collect = (pass == 0) == foundation_first;
        for (DefaultStack* s : Candidates(card, !collect)) add(s);
    }
    board::Effects fx = game_->apply(m);
    if (fx.accepted) {
        Play(fx, Cause::Drop);
        IdleHint();
    } else {
        Play(fx, Cause::Drop);
        GoHome(card, pile, run);
    }
}

void SolitaireBoard::GoHome(NormalPoker* card, board::PileId pile, const std::vector<NormalPoker*>& run) {
    const board::Piles& piles = game_->piles();
    const int layer = GetLayer();
    switch (board::KindOf(pile)) {
        case board::PileKind::Tableau:
            static_cast<NormalStack*>(Stack(pile))->RevokePokers(piles);
            for (std::size_t i = 0; i < run.size(); ++i)
                run[i]->SetSortingOrder(layer + static_cast<int>(i), DefaultStack::kOrderSeconds);
            break;
        case board::PileKind::Waste:
            card->SetSortingOrder(layer, DefaultStack::kOrderSeconds);
            card->node()->SetParent(next_open_stack->node(), true);
            next_open_stack->RevokePokers(piles);
            break;
        case board::PileKind::Foundation:
            card->SetSortingOrder(layer, DefaultStack::kOrderSeconds);
            card->node()->SetParent(Stack(pile)->node(), true);
            card->MoveTo({0, 0, 0}, PokerMotion::Curved);
            break;
        case board::PileKind::Stock:
            break;
    }
    IdleHint();
}

// ---------------------------------------------------------------- completion

void SolitaireBoard::ShowOffer() {
    if (!skip_background) return;
    visable_level_completed = true;
    skip_background->SetActive(true);
    for (LocalizationLabel* l : skip_background->GetComponentsInChildren<LocalizationLabel>(true))
        l->Refresh();
    mx::DOKill(skip_background);
    TransformExtension::DOScale(skip_background, 0.8f, 1.1f, 0.25f, 1.f, 0.15f);
}

void SolitaireBoard::HideOffer(bool animated) {
    visable_level_completed = false;
    if (!skip_background) return;
    mx::DOKill(skip_background);
    if (!animated) {
        skip_background->SetActive(false);
        return;
    }
    mx::Weak<mx::Node> weak(skip_background);
    mx::DOScale(skip_background, 0.f, 0.4f).OnComplete([weak] {
        if (mx::Node* n = weak.Get()) n->SetActive(false);
    });
}

void SolitaireBoard::LevelCompletedByAllPokerOpen() {
    if (!solitaire_playing || !game_) return;
    if (game_->piles().AllTableauFaceUp()) {
        if (GameData::Get().fast_mode_setting)
            LevelCompleted();
        else if (!visable_level_completed)
            ShowOffer();
    } else if (visable_level_completed) {
        HideOffer(true);
    }
}

void SolitaireBoard::SlideBarAway() {
    if (mx::Node* bar = ButtonBar()) mx::DOAnchorPosY(bar, kBarAway, kBarSeconds);
}

void SolitaireBoard::LevelCompleted() {
    if (!solitaire_playing || !game_) return;
    if (visable_level_completed) HideOffer(true);
    board::Effects fx = game_->LevelCompleted();
    if (!fx.accepted) return;
    Play(fx, Cause::Auto);
    auto_hint_system->StopAutoHint();
    solitaire_playing = false;
    StartRoutine(LevelCompletedRunning());
}

bool SolitaireBoard::AuxiliaryPoker(board::PileId pile) {
    if (!game_) return false;
    board::Effects fx = game_->AuxiliaryPoker(pile);
    if (!fx.accepted) return false;
    Play(fx, Cause::Collect);
    RefreshRemainPoker();
    return true;
}

bool SolitaireBoard::CollectOne() {
    if (!game_) return false;
    board::Effects fx = game_->CollectRemaining();
    if (!fx.accepted) return false;
    Play(fx, Cause::Collect);
    RefreshRemainPoker();
    return true;
}

mx::Routine SolitaireBoard::LevelCompletedRunning() {
    group_->interactable = false;
    auxiliary_system->StopAllRoutines();
    co_await auxiliary_system->LevelCompleted(this);
    SlideBarAway();
    co_await mx::WaitSeconds(kBarSeconds);
    // Every card lies on a foundation now; the other piles' lists follow.
    for (board::PileId p : {board::kWaste, board::kStock}) Stack(p)->current_pokers.clear();
    for (NormalStack* s : normal_stacks) s->current_pokers.clear();
    co_await LevelCompletedAnimationRunning(false);
}

void SolitaireBoard::LevelCompletedByAllPokerCollect() {
    if (!solitaire_playing || !game_ || game_->piles().FoundationCardCount() != board::kCardCount) return;
    solitaire_playing = false;
    game_->step_buffer_system().Clear();
    if (visable_level_completed) HideOffer(true);
    if (skip_background) skip_background->SetActive(false);
    StartRoutine(LevelCollectedRunning());
}

mx::Routine SolitaireBoard::LevelCollectedRunning() {
    SlideBarAway();
    co_await mx::WaitSeconds(0.5);
    co_await LevelCompletedAnimationRunning(false);
}

mx::Routine SolitaireBoard::LevelCompletedAnimationRunning(bool level_debug) {
    if (win_started_) co_return;
    win_started_ = true;
    group_->interactable = false;
    if (game_) game_->WinBonus();
    PlaySound("level_complete");
    co_await mx::WaitSeconds(0.7);
    PlaySound("victory_animation");
    co_await mx::EndOfFrame{};
    std::vector<mx::Weak<NormalPoker>> cards;
    for (CollectStack* f : collect_stacks)
        for (NormalPoker* p : f->current_pokers) cards.emplace_back(p);
    skip_routine_ = StartRoutine(SkipAniamtion(level_debug, cards));
    co_await ThemeHelper::LevelCompletedAnimationRunning(this, cards);
    FinishLevel(cards, false);
}

mx::Routine SolitaireBoard::SkipAniamtion(bool /*level_debug*/,
                                          std::vector<mx::Weak<NormalPoker>> running_pokers) {
    co_await mx::WaitSeconds(1);
    if (!skip_animation_background) co_return;
    skip_animation_background->node()->SetActive(true);
    skip_animation_background->onClick.RemoveAllListeners();
    mx::Weak<SolitaireBoard> self(this);
    skip_animation_background->onClick.AddListener([self, running_pokers] {
        if (SolitaireBoard* s = self.Get()) s->FinishLevel(running_pokers, true);
    });
}

void SolitaireBoard::FinishLevel(const std::vector<mx::Weak<NormalPoker>>& cards, bool from_button) {
    if (solitaire_completed) return;
    MyAudioHelper::StopSound("victory_animation");
    if (skip_animation_background) skip_animation_background->node()->SetActive(false);
    // A press of the button stops the win animation where it is; at its own end only the
    // skip routine is left to stop (a routine cannot stop itself mid-step).
    if (from_button)
        StopAllRoutines();
    else
        StopRoutine(skip_routine_);
    solitaire_completed = true;
    if (game_)
        if (std::optional<SolitaireResult> result = game_->Finish()) SendResult(*result);
    for (const auto& w : cards)
        if (NormalPoker* p = w.Get()) mx::Destroy(p->node());
    for (CollectStack* f : collect_stacks) f->current_pokers.clear();
    pokers_.fill(nullptr);
}

void SolitaireBoard::DebugLevelCompleted() {
    if (!game_ || !Available()) return;
    PlayerStart();
    board::Effects fx = game_->LevelCompleted();
    if (!fx.accepted) return;
    solitaire_playing = false;
    auto_hint_system->StopAutoHint();
    if (visable_level_completed) HideOffer(false);
    // Every card onto its suit's foundation in rank order, rule-free: no moves, no points.
    board::Effects moved;
    for (int rank = board::kAce; rank <= board::kKing; ++rank)
        for (int suit = 0; suit < board::kFoundationCount; ++suit) {
            const auto c = static_cast<board::CardId>(suit * 13 + rank + 1);
            const int p = game_->piles().PileOf(c);
            const board::PileId f = board::Foundation(suit);
            if (p < 0 || p == f) continue;
            game_->StepRemovePoker(static_cast<board::PileId>(p), c, moved);
            game_->StepAppendPoker(f, c, moved, static_cast<board::PileId>(p));
        }
    game_->step_buffer_system().Clear();
    StartRoutine(DebugLevelCompletedRunning());
}

mx::Routine SolitaireBoard::DebugLevelCompletedRunning() {
    std::string blocker;
    if (play_scene) blocker = play_scene->AppendGraphicRaycaster();
    for (NormalPoker* p : pokers_)
        if (p) p->StartAlpha(1);
    SnapAll();
    for (NormalPoker* p : pokers_)
        if (p) p->PunchScale();
    SlideBarAway();
    co_await mx::WaitSeconds(0.5);
    if (play_scene) play_scene->DeleteGraphicRaycaster(blocker);
    co_await LevelCompletedAnimationRunning(true);
}

// ---------------------------------------------------------------- later features

void SolitaireBoard::Resurrection() {
    GameData::Get().level_easy = true;
    resurrection_system->Resurrection(this);
}

void SolitaireBoard::PlayMagic(int number) {
    if (resurrection_system) resurrection_system->PlayMagic(this, number);
}

void SolitaireBoard::LevelReplay() {
    solitaire_completed = false;
    solitaire_playing = true;
    replay_system.LevelReplay(this);
    LevelCompletedByAllPokerOpen();
}

void SolitaireBoard::DebugActivity() {
    if (!game_) return;
    for (int i = 0; i < board::kTableauCount; ++i)
        for (board::CardId c : game_->piles()[board::Tableau(i)]) {
            const int r = mx::Random::Range(0, 100);
            NormalPoker* p = pokers_[c];
            if (!p || r % 3 == 2) continue;
            const auto kind = r % 3 == 0 ? board::TokenKind::Puzzle : board::TokenKind::BattlePass;
            const auto bit = static_cast<std::uint8_t>(kind);
            if ((game_->Tokens(c) | debug_tokens_[c]) & bit) continue;
            debug_tokens_[c] = static_cast<std::uint8_t>(debug_tokens_[c] | bit);
            p->SetTokens(static_cast<std::uint8_t>(game_->Tokens(c) | debug_tokens_[c]));
        }
}
