/*
 * Plays the hints as a coroutine on the board's node. A press passes the lock checks, StartHint
 * launches StartHintRunning, and that routine awaits one HintPoker per move, or BlinkStock, before
 * it hides the banner and hands back to the auto hint. While hint_running is set, Update compares
 * the live piles with the snapshot in shown_piles_. StopHint and the routine's own end both clear
 * that pair. Ghosts are found again by node name, so stopping needs no pointer to them. Board,
 * cards and ghost are held weakly across waits, because they may be gone when a routine resumes.
 */
#include "board/view/HintSystem.hpp"

#include <cstdint>
#include <string>

#include "board/view/AutoHintSystem.hpp"
#include "board/view/DefaultStack.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/ParticleSystemHelper.hpp"

namespace {

constexpr std::string_view kMoveText = "string_move_hint";
constexpr std::string_view kDrawText = "string_draw_hint";

// Above every card, a dragged one included.
int GhostOrder(const SolitaireBoard* board) {
    // Both callers narrow the result to 16 bits, so the board's layer plus twice the card count
    // must not exceed 32767.
    return board->GetLayer() + 2 * board::kCardCount;
}

// Packs the tokens the card's view holds into the bit form SetTokens reads. The test is whether
// the token's node exists, not whether it is active.
std::uint8_t VisibleTokens(const NormalPoker* card) {
    std::uint8_t bits = 0;
    for (board::TokenKind k : {board::TokenKind::Puzzle, board::TokenKind::BattlePass})
        if (card->Token(k)) bits = static_cast<std::uint8_t>(bits | static_cast<std::uint8_t>(k));
    return bits;
}

// The glow made from its template, or nothing (one error line) without it.
mx::Node* MakeGlow(mx::Node* parent) {
    auto tpl = LoaderHelper::GetAsset<mx::Template>(HintSystem::kGlowTemplate);
    if (!tpl) {
        mx::log::Errorf("[Hint] asset {} no find!", HintSystem::kGlowTemplate);
        return nullptr;
    }
    return tpl->Instantiate(parent);
}

// A look-alike of the card as it lies (face, back, tokens) under parent, at its world place.
void CopyPoker(const NormalPoker* card, mx::Node* parent) {
    // On failure Create has already removed its half-built node, so the ghost merely lacks this
    // card.
    NormalPoker* copy = NormalPoker::Create(parent, card->poker_number);
    if (!copy) return;
    if (card->poker_opening)
        copy->VisablePokerFront();
    else
        copy->VisablePokerBackground();
    copy->SetTokens(VisibleTokens(card));
    // Create leaves a new card at alpha 0; without this the copy could not be seen.
    copy->StartAlpha(1);
    // World coordinates are needed because the copy hangs under the ghost and the original under
    // another parent.
    copy->node()->SetWorldPosition(card->node()->WorldPosition());
}

}  // namespace

void HintSystem::Awake() {
    hint_background = node()->Find(kBackgroundPath);
    stop_hint_button = nullptr;
    if (mx::Node* n = node()->Find(kStopButtonPath)) {
        stop_hint_button = n->GetComponent<mx::Button>();
        // Hidden even when the node carries no Button, so a layout without one shows no dead
        // control.
        n->SetActive(false);
    }
    if (stop_hint_button) {
        mx::Weak<HintSystem> self(this);
        // The click handler holds a weak handle and does nothing once this component is gone.
        stop_hint_button->onClick.AddListener([self] {
            if (HintSystem* h = self.Get()) h->StopHint();
        });
    }
    if (hint_background) hint_background->SetActive(false);
    if (mx::Node* n = node()->Find(kHintButtonPath))
        if (auto* button = n->GetComponent<mx::Button>()) {
            mx::Weak<HintSystem> self(this);
            // The board component is looked up at click time, so it need not exist yet when Awake
            // runs; PressHint accepts null.
            button->onClick.AddListener([self] {
                if (HintSystem* h = self.Get())
                    if (h->node()) h->PressHint(h->node()->GetComponent<SolitaireBoard>());
            });
        }
}

void HintSystem::Update() {
    if (!hint_running || !shown_piles_) return;
    // A vanished board or game counts as changed piles and ends the sequence too.
    SolitaireBoard* board = board_.Get();
    const board::Game* game = board ? board->game() : nullptr;
    // The list on screen belongs to the piles it was computed on.
    if (!game || game->piles() != *shown_piles_) StopHint();
}

int HintSystem::HintNumbers(const SolitaireBoard* board) {
    const board::Game* game = board ? board->game() : nullptr;
    return game ? game->HintNumbers() : 0;
}

void HintSystem::StartHint(SolitaireBoard* board) {
    if (hint_running || !board) return;
    StartRoutine(StartHintRunning(mx::Weak<SolitaireBoard>(board)));
}

void HintSystem::PressHint(SolitaireBoard* board) {
    if (!board || !board->Available()) return;
    const board::Game* game = board->game();
    if (!game) return;
    const board::DisableSystem& locks = game->disable_system();
    if (!locks.Available() || !locks.AvailableDrag() || !locks.AvailableUndo()) return;
    // The sound and the listener come before StartHint's own running check, so they answer a press
    // even if that check turns it down.
    MyAudioHelper::PlaySound("hint");
    if (SolitaireBoard::sound_listener) SolitaireBoard::sound_listener("hint");
    StartHint(board);
}

// Stopping the routines skips their remaining steps, so the clean-up at the end of
// StartHintRunning is done here by hand. The auto hint is not restarted on this path.
void HintSystem::StopHint() {
    if (!hint_running) {
        StopAllRoutines();  // a sequence asked for this frame does not begin
        return;
    }
    StopHintBackground();
    StopAllRoutines();
    hint_running = false;
    shown_piles_.reset();
    DestroyGhost();
}

void HintSystem::DestroyGhost() {
    if (!node()) return;
    for (;;) {
        mx::Node* ghost = nullptr;
        for (std::size_t i = 0; i < node()->ChildCount(); ++i) {
            // A ghost already passed to mx::Destroy may still be listed as a child. Skipping
            // pending nodes keeps the outer loop from finding the same one again and lets it end.
            mx::Node* c = node()->GetChild(i);
            if (c && !c->IsPendingDestroy() && c->name == string_hint_game_object) ghost = c;
        }
        if (!ghost) return;
        // Its tweens stop with it.
        mx::Destroy(ghost);
    }
}

void HintSystem::StartHintBackground() {
    if (hint_background) hint_background->SetActive(true);
    if (stop_hint_button) stop_hint_button->node()->SetActive(true);
}

void HintSystem::StopHintBackground() {
    if (hint_background) hint_background->SetActive(false);
    if (stop_hint_button) stop_hint_button->node()->SetActive(false);
}

void HintSystem::SetBannerText(std::string_view text) {
    mx::Node* n = node() ? node()->Find(kLabelPath) : nullptr;
    auto* label = n ? n->GetComponent<mx::Label>() : nullptr;
    if (label) label->SetText(text);
}

void HintSystem::UpdateMoveLabel(int current, int total) {
    const std::string format = LocalizationHelper::GetText(LocalizationHelper::kDefaultRegion, kMoveText);
    // The localized text is the format, with the current number as argument 0 and the total as
    // argument 1: the second of five moves passes 2 and 5.
    SetBannerText(mx::Formatter::Format(format, current, total));
}

void HintSystem::UpdateDrawLabel() {
    SetBannerText(LocalizationHelper::GetText(LocalizationHelper::kDefaultRegion, kDrawText));
}

// Nothing is destroyed despite the name: flags are cleared on the components present now. Call it
// after the last child is added, or later ones still take touches.
void HintSystem::DestroyRaycast(mx::Node* scene_object) {
    if (!scene_object) return;
    for (mx::Graphic* g : scene_object->GetComponentsInChildren<mx::Graphic>(true)) g->raycast_target = false;
    for (mx::CanvasGroup* g : scene_object->GetComponentsInChildren<mx::CanvasGroup>(true))
        g->blocks_raycasts = false;
}

mx::Routine HintSystem::StartHintRunning(mx::Weak<SolitaireBoard> weak) {
    // 1.
    co_await mx::EndOfFrame{};
    SolitaireBoard* board = weak.Get();
    // hint_running is set further down, so two starts in one frame both get past StartHint. A
    // routine that wakes while another is showing quits here.
    if (hint_running || !board || !board->game()) co_return;
    // 2.
    if (board->auto_hint_system) board->auto_hint_system->StopAutoHint();
    // 3. The list and its total are taken once: the sequence never re-searches.
    const board::Game* game = board->game();
    const board::HintList hints = game->hints();
    const int total = static_cast<int>(hints.Size());
    board_ = weak;
    // Taken together with the hint list and without a wait between them, so the snapshot and the
    // hints describe the same position.
    shown_piles_ = game->piles();
    hint_running = true;
    StartHintBackground();
    if (total > 0) {
        // 4.
        int current = 0;
        for (const board::Hint& h : hints) {
            // The previous step waited, so the board is fetched anew for each move.
            board = weak.Get();
            if (!board || !board->game()) break;
            std::vector<NormalPoker*> cards;
            for (board::CardId c : board->game()->NextPokers(h.from, h.card))
                if (NormalPoker* p = board->Poker(c)) cards.push_back(p);
            // Counting starts at 0 and is raised first: three hints show 1, 2 and 3 of 3.
            UpdateMoveLabel(++current, total);
            mx::Routine step = HintPoker(board, std::move(cards), board->Stack(h.to));
            co_await step;
        }
    } else {
        // 5.
        const board::Piles& piles = game->piles();
        // With no move left there are three cases: a stocked pile shows one card going to the
        // waste, an empty stock with a filled waste blinks, and both empty means the deal is lost.
        if (!piles[board::kStock].Empty()) {
            UpdateDrawLabel();
            std::vector<NormalPoker*> cards;
            if (NormalPoker* p = board->Poker(piles[board::kStock][0])) cards.push_back(p);
            mx::Routine step = HintPoker(board, std::move(cards), board->Stack(board::kWaste));
            co_await step;
        } else if (piles[board::kWaste].Empty()) {
            board->LevelFaild();
        } else {
            UpdateDrawLabel();
            mx::Routine blink = BlinkStock(weak);
            co_await blink;
        }
    }
    // 6.
    hint_running = false;
    shown_piles_.reset();
    StopHintBackground();
    // Step 2 stopped the auto hint; a sequence that ran to its end starts it again.
    if (SolitaireBoard* b = weak.Get())
        if (b->auto_hint_system) b->auto_hint_system->StartHint(b);
}

mx::Routine HintSystem::HintPoker(SolitaireBoard* board, std::vector<NormalPoker*> cards,
                                  DefaultStack* target) {
    // The raw pointers may dangle after the first wait, so they are turned into weak handles
    // before it.
    mx::Weak<SolitaireBoard> weak(board);
    std::vector<mx::Weak<NormalPoker>> held(cards.begin(), cards.end());
    mx::Weak<DefaultStack> to(target);
    // 1.
    co_await mx::EndOfFrame{};
    board = weak.Get();
    // The first card places the ghost, so its loss cancels the step; any other missing card is
    // just skipped below.
    if (!board || !board->game() || !to.Get() || held.empty() || !held.front().Get()) co_return;
    // 2.
    mx::Node* ghost = mx::Node::Create(std::string(string_hint_game_object), board->node());
    ghost->SetWorldPosition(held.front().Get()->node()->WorldPosition());
    // 3. Bottom card first, each glow under its card.
    for (const auto& w : held) {
        NormalPoker* card = w.Get();
        if (!card) continue;
        if (mx::Node* glow = MakeGlow(ghost)) glow->SetWorldPosition(card->node()->WorldPosition());
        CopyPoker(card, ghost);
    }
    // 4.
    auto* group = ghost->AddComponent<mx::CanvasGroup>();
    ParticleSystemHelper::UpdateLayer(ghost, static_cast<std::int16_t>(GhostOrder(board)));
    // The ghost is ordered above the cards and would otherwise catch the taps meant for them.
    DestroyRaycast(ghost);
    mx::Weak<mx::Node> alive(ghost);
    co_await mx::WaitSeconds(kLiftSeconds);
    // 5.
    board = weak.Get();
    if (!alive.Get()) co_return;
    if (!board || !board->game() || !to.Get()) {
        // Nowhere left to glide to: the ghost goes rather than hang over the board.
        mx::Destroy(ghost);
        co_return;
    }
    // The target is worked out now, from the current piles, in the space of the ghost's parent,
    // which is what a local move needs.
    mx::DOLocalMove(ghost, to.Get()->HintPosition(ghost, board->game()->piles()),
                    static_cast<float>(kGlideSeconds));
    co_await mx::WaitSeconds(kGlideSeconds);
    // 6.
    if (!alive.Get()) co_return;
    mx::DOFade(group, kGhostAlpha, static_cast<float>(kFadeSeconds));
    co_await mx::WaitSeconds(kFadeSeconds);
    // 7.
    if (mx::Node* g = alive.Get()) mx::Destroy(g);
    // A pause before the next ghost; it completes the step's 0.15 + 0.6 + 0.2 + 0.15 = 1.1 s.
    co_await mx::WaitSeconds(kLiftSeconds);
}

mx::Routine HintSystem::BlinkStock(mx::Weak<SolitaireBoard> weak) {
    SolitaireBoard* board = weak.Get();
    DefaultStack* stock = board ? board->Stack(board::kStock) : nullptr;
    if (!stock) co_return;
    mx::Node* ghost = mx::Node::Create(std::string(string_hint_game_object), board->node());
    ghost->SetWorldPosition(stock->node()->WorldPosition());
    if (mx::Node* glow = MakeGlow(ghost)) glow->SetWorldPosition(stock->node()->WorldPosition());
    auto* group = ghost->AddComponent<mx::CanvasGroup>();
    // Starting dim lets the first half of each blink rise to 1. Three blinks of two 0.5 s halves
    // last 3 s.
    group->alpha = kGhostAlpha;
    ParticleSystemHelper::UpdateLayer(ghost, static_cast<std::int16_t>(GhostOrder(board)));
    DestroyRaycast(ghost);
    mx::Weak<mx::Node> alive(ghost);
    for (int i = 0; i < kBlinks; ++i) {
        // The group lives on the ghost's node, so this one check covers both before the next fade.
        if (!alive.Get()) co_return;
        mx::DOFade(group, 1.f, static_cast<float>(kBlinkHalfSeconds));
        co_await mx::WaitSeconds(kBlinkHalfSeconds);
        if (!alive.Get()) co_return;
        mx::DOFade(group, kGhostAlpha, static_cast<float>(kBlinkHalfSeconds));
        co_await mx::WaitSeconds(kBlinkHalfSeconds);
    }
    if (mx::Node* g = alive.Get()) mx::Destroy(g);
}
