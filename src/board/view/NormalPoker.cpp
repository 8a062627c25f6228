/*
 * Builds a card's view from templates and runs its turning, moving, shaking and tokens. The node
 * nests in three levels, each with its own motion: the root moves and scales, rotate_transform
 * turns, and punch_transform shakes and carries both faces and the tokens. poker_opening holds the
 * face the card is heading for, and is set as a turn begins. string_runnings lists the turns under
 * way, and ShowByState hides the far side once that list is empty. A StartPoker call must succeed
 * before the card is used, because it finds the inner nodes.
 */
#include "board/view/NormalPoker.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Guid.hpp"
#include "engine/Log.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenHandle.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/TransformExtension.hpp"
#include "screens/ThemeHelper.hpp"

namespace {

// The front is itself mounted at 180 degrees, so turning the parent to 180 brings it round to 360,
// facing the viewer.
constexpr float kFaceUp = 180;
constexpr float kFaceDown = 0;

// The move under way per card: a new move replaces it, a kill stops it. Kept beside the
// card (not in the tween manager's target list) so the scale pulse can run alongside.
struct PokerTweens final : mx::Component {
    mx::TweenHandle move;
    mx::TweenHandle flip;
};

// Adds the component on first use; the result is null just for a null node.
PokerTweens* TweensOf(mx::Node* n) {
    if (!n) return nullptr;
    auto* t = n->GetComponent<PokerTweens>();
    return t ? t : n->AddComponent<PokerTweens>();
}

// A face made when the theme's template is missing: white card, the number in black.
mx::Node* PlainFront(mx::Node* parent, int number) {
    mx::Node* front = mx::Node::Create("poker_front", parent);
    front->size = {144, 200};
    front->AddComponent<mx::Image>();
    mx::Node* text = mx::Node::Create("number", front);
    text->size = {144, 200};
    auto* label = text->AddComponent<mx::Label>();
    label->SetText(std::to_string(number));
    label->SetFontSize(60);
    label->SetColor(mx::Color{0, 0, 0, 1});
    label->raycast_target = false;
    return front;
}

}  // namespace

NormalPoker* NormalPoker::InstantiateCard(mx::Node* parent) {
    auto tpl = LoaderHelper::GetAsset<mx::Template>(kTemplate);
    if (!tpl) {
        mx::log::Errorf("[Poker] asset {} no find!", kTemplate);
        return nullptr;
    }
    mx::Node* root = tpl->Instantiate(parent);
    auto* poker = root->GetComponent<NormalPoker>();
    // A template root without the component gets one, so a loaded template yields a card either
    // way.
    return poker ? poker : root->AddComponent<NormalPoker>();
}

NormalPoker* NormalPoker::Create(mx::Node* parent, int current_number) {
    NormalPoker* poker = InstantiateCard(parent);
    if (poker && !poker->StartPoker(current_number)) {
        // StartPoker fails when the inner nodes are missing; the instantiated root is removed so
        // that no unusable card stays under the parent.
        mx::Destroy(poker->node());
        return nullptr;
    }
    return poker;
}

NormalPoker* NormalPoker::Create(mx::Node* parent, std::string_view root_path, int current_number) {
    NormalPoker* poker = InstantiateCard(parent);
    if (!poker) return nullptr;
    if (!poker->StartPoker(root_path, current_number)) {
        mx::Destroy(poker->node());
        return nullptr;
    }
    // The path version of StartPoker leaves the face state and alpha alone, so they are set here:
    // face down and invisible until a caller raises the alpha.
    poker->EnsureGroup();
    poker->VisablePokerBackground();
    poker->StartAlpha(0);
    return poker;
}

bool NormalPoker::FindTransforms() {
    rotate_transform = node()->Find("rotate_transform");
    punch_transform = rotate_transform ? rotate_transform->Find("punch_transform") : nullptr;
    if (!punch_transform)
        mx::log::Errorf("[Poker] {} has no rotate_transform/punch_transform", node()->Path());
    return punch_transform != nullptr;
}

bool NormalPoker::StartPoker(int current_number) {
    if (!FindTransforms()) return false;
    // The sign is dropped: -7 and 7 give the same card.
    poker_number = std::abs(current_number);
    // A second start on the same card replaces its back instead of stacking another on top.
    if (poker_background) mx::Destroy(poker_background);
    auto back = LoaderHelper::GetAsset<mx::Template>("poker_background.prefab");
    if (back) {
        poker_background = back->Instantiate(punch_transform);
    } else {
        mx::log::Error("[Poker] asset poker_background.prefab no find!");
        poker_background = mx::Node::Create("poker_background", punch_transform);
        mx::Node* image = mx::Node::Create("background", poker_background);
        image->size = {144, 200};
        image->AddComponent<mx::Image>();
    }
    TransformExtension::SetGrayTransform(poker_background, kMaterial);
    // Must precede the two calls below, which read it to decide which side is active.
    poker_opening = false;
    StartPokerBackground();
    StartPokerFront();
    EnsureGroup();
    StartAlpha(0);
    return true;
}

bool NormalPoker::StartPoker(std::string_view root_path, int current_number) {
    if (!FindTransforms()) return false;
    poker_number = std::abs(current_number);
    // Unlike the other overload, this keeps an existing back and exchanges the front, leaving
    // poker_opening as it was.
    if (!poker_background) {
        auto back = LoaderHelper::GetAsset<mx::Template>("poker_background.prefab");
        poker_background =
            back ? back->Instantiate(punch_transform) : mx::Node::Create("poker_background", punch_transform);
        TransformExtension::SetGrayTransform(poker_background, kMaterial);
        if (mx::Node* bg = poker_background->Find("background"))
            if (auto* image = bg->GetComponent<mx::Image>()) image->SetSprite(ThemeHelper::PokerBackground());
    }
    if (poker_front) mx::Destroy(poker_front);
    auto tpl = ThemeHelper::PokerFront(root_path, poker_number);
    if (tpl) {
        poker_front = tpl->Instantiate(punch_transform);
    } else {
        mx::log::Errorf("[Poker] asset {} no find!", ThemeHelper::PokerFrontName(root_path, poker_number));
        poker_front = PlainFront(punch_transform, poker_number);
    }
    TransformExtension::SetGrayTransform(poker_front, kMaterial);
    poker_front->rotation_y = 180;
    // Placed first among the siblings, so a front made later does not end up after the back and
    // the tokens.
    poker_front->SetAsFirstSibling();
    return true;
}

void NormalPoker::StartPokerBackground() {
    if (!poker_background) return;
    if (mx::Node* bg = poker_background->Find("background"))
        if (auto* image = bg->GetComponent<mx::Image>()) image->SetSprite(ThemeHelper::PokerBackground());
    // During a turn both sides stay active, and the turn's end sorts them out through ShowByState.
    // Hiding one here would blank half of the turn.
    if (!Flipping()) poker_background->SetActive(!poker_opening);
}

void NormalPoker::StartPokerFront() {
    if (!punch_transform) return;
    if (poker_front) mx::Destroy(poker_front);
    auto tpl = ThemeHelper::PokerFront(poker_number);
    if (tpl) {
        poker_front = tpl->Instantiate(punch_transform);
    } else {
        mx::log::Errorf("[Poker] asset {} no find!",
                        ThemeHelper::PokerFrontName(ThemeHelper::kDefaultFrontPath, poker_number));
        poker_front = PlainFront(punch_transform, poker_number);
    }
    TransformExtension::SetGrayTransform(poker_front, kMaterial);
    poker_front->rotation_y = 180;
    poker_front->SetAsFirstSibling();
    // Active in mid-turn as well, even when the card is heading face down, since the front is
    // still seen on the way.
    poker_front->SetActive(Flipping() || poker_opening);
}

void NormalPoker::EnsureGroup() {
    if (!node()->GetComponent<mx::CanvasGroup>()) node()->AddComponent<mx::CanvasGroup>();
}

void NormalPoker::StartAlpha(float alpha) {
    EnsureGroup();
    node()->GetComponent<mx::CanvasGroup>()->alpha = alpha;
}

float NormalPoker::Alpha() const {
    auto* g = node()->GetComponent<mx::CanvasGroup>();
    // A card without a group counts as fully opaque.
    return g ? g->alpha : 1.f;
}

void NormalPoker::ShowByState() {
    if (poker_front) poker_front->SetActive(poker_opening);
    if (poker_background) poker_background->SetActive(!poker_opening);
}

void NormalPoker::VisablePokerFront() {
    // The running turn is stopped before the angle is written; otherwise its next step would
    // overwrite it.
    if (auto* t = TweensOf(node())) t->flip.Kill();
    string_runnings.clear();
    poker_opening = true;
    if (rotate_transform) rotate_transform->rotation_y = kFaceUp;
    ShowByState();
}

void NormalPoker::VisablePokerBackground() {
    if (auto* t = TweensOf(node())) t->flip.Kill();
    string_runnings.clear();
    poker_opening = false;
    if (rotate_transform) rotate_transform->rotation_y = kFaceDown;
    ShowByState();
}

void NormalPoker::OpenPokerFront(float duration) {
    // Flip sets poker_opening at once, so a repeated call in mid-turn returns here and does not
    // restart the turn.
    if (poker_opening) return;
    Flip(true, duration);
}

void NormalPoker::OpenPokerBackground(float duration) {
    if (!poker_opening) return;
    Flip(false, duration);
}

void NormalPoker::SetFace(bool up, bool animated, float duration) {
    if (!animated) {
        if (up)
            VisablePokerFront();
        else
            VisablePokerBackground();
        return;
    }
    if (up)
        OpenPokerFront(duration);
    else
        OpenPokerBackground(duration);
}

void NormalPoker::Flip(bool up, float duration) {
    if (!rotate_transform) return;
    poker_opening = up;
    if (poker_front) poker_front->SetActive(true);
    // Both sides must be on while the card turns, because each is seen for part of the way.
    if (poker_background) poker_background->SetActive(true);
    PokerTweens* tweens = TweensOf(node());
    // An overtaken turn is stopped here, and its token goes with it: only the newest
    // turn's end may settle what is shown.
    if (tweens->flip.IsActive()) {
        tweens->flip.Kill();
        // The active turn's token is the newest, hence the last in the list. Left in, it would
        // keep the list from emptying and the far side would not be hidden.
        if (!string_runnings.empty()) string_runnings.pop_back();
    }
    std::string token = mx::Guid::NewGuid();
    string_runnings.push_back(token);
    // The angle is brought into 0 to 360 before the target is chosen: -30 becomes 330. A face-down
    // turn from 180 runs on to 360. A face-up turn caught at 90 and reversed continues from 90
    // through 180 to 360, and a face-down turn caught at 270 and reversed goes back to 180.
    float from = std::fmod(rotate_transform->rotation_y, 360.f);
    if (from < 0) from += 360.f;
    rotate_transform->rotation_y = from;
    // Face: to 180 by the shortest way; back: on to 360 in the same direction.
    const float to = up ? kFaceUp : 360.f;
    mx::Weak<NormalPoker> self(this);
    auto& t = mx::BindTween<float>(
        rotate_transform, [](mx::Node& n) { return n.rotation_y; },
        [](mx::Node& n, float v) { n.rotation_y = v; }, to, duration);
    t.OnComplete([self, token] {
        NormalPoker* p = self.Get();
        if (!p) return;
        std::erase(p->string_runnings, token);
        // A face-down turn ends at 360; storing 0 gives the same view and the rest angle the other
        // methods use.
        if (!p->poker_opening && p->rotate_transform) p->rotate_transform->rotation_y = kFaceDown;
        if (p->string_runnings.empty()) p->ShowByState();
    });
    tweens->flip = t;
}

bool NormalPoker::LinkPoker(const NormalPoker& normal_poker) const {
    return board::LinkPoker(poker_number, normal_poker.poker_number);
}

// Of the rotation, y and z are applied and x is ignored. On a missing template the caller's
// pointer stays null, so a later SetTokens tries again.
mx::Node* NormalPoker::MakeToken(std::string_view name, mx::Vec3 pos, mx::Vec3 rotate) {
    if (!punch_transform) return nullptr;
    auto tpl = LoaderHelper::GetAsset<mx::Template>(name);
    if (!tpl) {
        mx::log::Errorf("[Poker] asset {} no find!", name);
        return nullptr;
    }
    mx::Node* token = tpl->Instantiate(punch_transform);
    TransformExtension::SetGrayTransform(token, kMaterial);
    token->position = pos;
    token->rotation_y = rotate.y;
    token->rotation_z = rotate.z;
    return token;
}

void NormalPoker::StartPuzzle() {
    if (poker_puzzle) return;
    poker_puzzle = MakeToken("play_poker_puzzle", poker_puzzle_pos, poker_puzzle_rotate);
}

void NormalPoker::StartBattlePass() {
    if (poker_battle_pass) return;
    poker_battle_pass = MakeToken("play_poker_battle_pass", poker_battle_pass_pos, poker_battle_pass_rotate);
}

// The bits are the complete set wanted: a set bit creates the token if it is absent, and a cleared
// bit destroys the one present. Repeating a call with the same bits leaves existing tokens alone.
void NormalPoker::SetTokens(std::uint8_t token_bits) {
    const bool puzzle = token_bits & static_cast<std::uint8_t>(board::TokenKind::Puzzle);
    const bool pass = token_bits & static_cast<std::uint8_t>(board::TokenKind::BattlePass);
    if (puzzle)
        StartPuzzle();
    else if (poker_puzzle) {
        mx::Destroy(poker_puzzle);
        poker_puzzle = nullptr;
    }
    if (pass)
        StartBattlePass();
    else if (poker_battle_pass) {
        mx::Destroy(poker_battle_pass);
        poker_battle_pass = nullptr;
    }
}

mx::Node* NormalPoker::Token(board::TokenKind kind) const {
    // Any kind other than Puzzle answers with the battle pass token.
    return kind == board::TokenKind::Puzzle ? poker_puzzle : poker_battle_pass;
}

void NormalPoker::CollectPoker(const std::function<void(mx::Node*, board::TokenKind)>& hand_over) {
    if (collect_pokering) return;
    // Set before the callback check, so the card counts as collected even without a receiver.
    // StartReplay clears it.
    collect_pokering = true;
    if (!hand_over) return;
    // The card keeps its pointer after handing the token over, which is how StartReplay can bring
    // the node back.
    if (poker_puzzle) hand_over(poker_puzzle, board::TokenKind::Puzzle);
    if (poker_battle_pass) hand_over(poker_battle_pass, board::TokenKind::BattlePass);
}

void NormalPoker::StartReplay() {
    collect_pokering = false;
    auto reset = [this](mx::Node* token, mx::Vec3 pos, mx::Vec3 rotate) {
        if (!token) return;
        // A token may still be in flight; its tweens must end before the values below are written,
        // or they would move it away again.
        mx::DOKill(token);
        token->SetActive(true);
        // Reparenting comes before position and rotation, because those are relative to the card.
        token->SetParent(punch_transform, false);
        token->scale = {1, 1, 1};
        token->position = pos;
        token->rotation_y = rotate.y;
        token->rotation_z = rotate.z;
    };
    reset(poker_puzzle, poker_puzzle_pos, poker_puzzle_rotate);
    reset(poker_battle_pass, poker_battle_pass_pos, poker_battle_pass_rotate);
}

void NormalPoker::MoveTo(mx::Vec3 local, PokerMotion motion, float duration, std::function<void()> done) {
    PokerTweens* tweens = TweensOf(node());
    // Done for a snap too, so an older move cannot carry the card off its new place.
    tweens->move.Kill();
    if (motion == PokerMotion::Snap || duration <= 0) {
        // With Snap or a duration of zero or less, the callback runs before MoveTo returns;
        // callers must be ready for that.
        node()->position = local;
        if (done) done();
        return;
    }
    mx::Tween& t = motion == PokerMotion::Curved
                       ? TransformExtension::DOLocalBeizer(node(), local, duration)
                       : static_cast<mx::Tween&>(mx::DOLocalMove(node(), local, duration));
    mx::Weak<mx::Node> weak(node());
    t.OnComplete([weak, local, done = std::move(done)] {
        // The curve keeps the start depth; the slot's depth is the one to rest at.
        if (mx::Node* n = weak.Get()) n->position = local;
        // Outside the node check: a completed move reports back even if the card's node has gone.
        if (done) done();
    });
    tweens->move = t;
}

bool NormalPoker::Moving() const {
    // Reads the component without adding one; a card that has not been moved or turned yet has
    // none and is not moving.
    auto* t = node()->GetComponent<PokerTweens>();
    return t && t->move.IsActive();
}

void NormalPoker::PunchScale() {
    TransformExtension::DOScale(node(), 1.f, 1.2f, 0.05f, 1.f, 0.05f);
}

void NormalPoker::ResetPunch() {
    if (!punch_transform) return;
    mx::DOKill(punch_transform);
    // A shake stopped halfway leaves an offset behind, so the node is put back to zero.
    punch_transform->position = {};
}

void NormalPoker::Punch() {
    if (!punch_transform) return;
    // Without the reset, a second shake during the first would start from a displaced position.
    ResetPunch();
    auto& seq = mx::Tweens::MakeSequence();
    // Four diagonal jolts of 0.05 s, one after another, take 0.2 s.
    const mx::Vec3 punches[] = {{10, 10, 0}, {-10, -10, 0}, {10, -10, 0}, {-10, 10, 0}};
    for (const mx::Vec3& p : punches) {
        auto& punch = mx::DOPunchPosition(punch_transform, p, 0.05f, 10, 1);
        punch.SetEase(mx::Ease::Linear);
        seq.Append(punch);
    }
    seq.SetEase(mx::Ease::Linear);
    // Tying the sequence to punch_transform lets the DOKill in ResetPunch find it.
    seq.SetTarget(mx::NodeTarget(punch_transform), mx::NodeAlive(punch_transform));
}

void NormalPoker::SetSortingOrder(int order, float seconds) {
    // Layers are 16-bit, so the order must fit in -32768 to 32767.
    const auto o = static_cast<std::int16_t>(order);
    if (seconds > 0)
        ParticleSystemHelper::UpdateLayer(node(), seconds, o);
    else
        ParticleSystemHelper::UpdateLayer(node(), o);
}

void NormalPoker::ClearSortingOrder() {
    ParticleSystemHelper::DestroyLayer(node());
}

// Stops the card's motion and settles its look at once: a turn towards the front stopped at 90
// degrees jumps to 180 with the back hidden, and the scale returns to 1. The position stays where
// the move was interrupted.
void NormalPoker::KillTweens() {
    if (PokerTweens* t = TweensOf(node())) {
        t->move.Kill();
        t->flip.Kill();
    }
    mx::DOKill(node());
    if (rotate_transform) mx::DOKill(rotate_transform);
    ResetPunch();
    // The killed turn's token goes too, or the next turn's end would find the list still filled
    // and leave both sides on.
    string_runnings.clear();
    node()->scale = {1, 1, 1};
    if (rotate_transform) rotate_transform->rotation_y = poker_opening ? kFaceUp : kFaceDown;
    ShowByState();
}

void NormalPoker::KillAndSnap(mx::Vec3 local) {
    KillTweens();
    // Written after the kill, so no running move can overwrite it.
    node()->position = local;
}

void NormalPoker::SetGray(bool gray) {
    // Covers the parts present now. Faces and tokens made later start with kMaterial, so a gray
    // card rebuilt or given a token needs this call again.
    TransformExtension::SetGrayTransform(node(), gray ? kGrayMaterial : kMaterial);
}
