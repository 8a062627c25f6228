#include "board/view/ActivitySystem.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "board/core/Game.hpp"
#include "board/view/CollectSounds.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Label.hpp"

namespace {

constexpr float kGrowScale = 1.3f;
constexpr float kGrowSeconds = 0.3f;
constexpr float kShrinkSeconds = 0.5f;
constexpr float kPulseStep = 0.1f;
constexpr float kSlideOutSeconds = 0.2f;
constexpr float kNudgeSeconds = 0.1f;
constexpr float kNudgeWait = 0.15f;
constexpr float kAwaySeconds = 0.05f;

// Waits measured from the flight's start, so the steps keep their times however the
// frames fall (waits one after another would each round up to a frame).
mx::WaitUntil At(double start, double t) {
    return mx::WaitUntil([start, t] { return mx::Time::GameTime() >= start + t - 1e-6; });
}

std::string SlideId(const mx::Node* box) {
    return "activity_slide_" + std::to_string(box->InstanceId());
}

}  // namespace

void ActivitySystem::Bind(const board::Game& game) {
    kind = node()->name == kBattlePassBox ? board::TokenKind::BattlePass : board::TokenKind::Puzzle;
    // Flights cut short by a new deal leave nothing behind: their tokens go, the box rests.
    StopAllRoutines();
    for (const mx::Weak<mx::Node>& t : flying_)
        if (mx::Node* n = t.Get()) n->SetActive(false);
    flying_.clear();
    mx::Tweens::Kill(SlideId(node()));
    node()->SetAnchoredPosition({kAwayX, node()->AnchoredPosition().y});
    box.Replay();
    box.label_number = game.reward_number(kind);
    SetLabel(box.label_number);
}

void ActivitySystem::SetLabel(int count) {
    mx::Node* n = node()->Find("label");
    if (auto* label = n ? n->GetComponent<mx::Label>() : nullptr) label->SetText("x" + std::to_string(count));
}

void ActivitySystem::CollectPoker(mx::Node* token, mx::Node* board) {
    if (!token || token->IsPendingDestroy()) return;
    StartRoutine(Flight(token, board ? board : node()->Parent()));
}

mx::Routine ActivitySystem::Flight(mx::Node* token_node, mx::Node* board) {
    mx::Weak<mx::Node> token(token_node);
    mx::Node* box_node = node();
    const double start = mx::Time::GameTime();

    SetLabel(box.BeginFlight());
    std::erase_if(flying_, [](const mx::Weak<mx::Node>& t) { return !t.Get() || !t.Get()->ActiveSelf(); });
    flying_.push_back(token);
    // The token faced the player through its card's turn; alone under the board it keeps
    // that facing itself.
    float facing = token_node->rotation_y;
    for (const mx::Node* n = token_node->Parent(); n && n != board; n = n->Parent()) facing += n->rotation_y;
    facing = std::fmod(facing, 360.f);
    if (board) token_node->SetParent(board, true);
    token_node->rotation_y = facing;
    mx::Tweens::Kill(SlideId(box_node));
    mx::DOAnchorPosX(box_node, kOutX, kSlideOutSeconds).SetId(SlideId(box_node));
    const mx::WaitUntil fly = At(start, kFlightStart);
    co_await fly;

    // The slide is due to end now; the frame may fall just before it, and the path aims
    // at the icon where the box comes to rest.
    mx::Tweens::Complete(SlideId(box_node));
    mx::Node* icon = box_node->Find("icon");
    if (mx::Node* t = token.Get()) {
        mx::Vec3 from = t->position;
        mx::Vec3 to = from;
        if (icon) {
            mx::Vec3 w = icon->WorldPosition();
            mx::Vec2 local =
                t->Parent() ? t->Parent()->InverseTransformPoint({w.x, w.y}) : mx::Vec2{w.x, w.y};
            to = {local.x, local.y, from.z};
        }
        std::vector<mx::Vec3> points = {from, from + mx::Vec3{kCurveLift, kCurveLift, 0}, to};
        mx::DOLocalPath(t, std::move(points), kFlightSeconds, mx::PathType::CatmullRom)
            .SetEase(mx::Ease::Linear);
        mx::DOScale(t, kGrowScale, kGrowSeconds);
    }
    const mx::WaitUntil shrink = At(start, kFlightStart + kGrowSeconds);
    co_await shrink;

    if (mx::Node* t = token.Get()) mx::DOScale(t, 1.f, kShrinkSeconds);
    const mx::WaitUntil arrive = At(start, kFlightStart + kFlightSeconds);
    co_await arrive;

    if (mx::Node* t = token.Get()) {
        mx::DOComplete(t);  // the frame may fall just before the path's end: land it
        t->SetActive(false);
    }
    SetLabel(box.Arrive());
    CollectSounds::PlayCollectItem();
    if ((icon = box_node->Find("icon"))) {
        mx::DOKill(icon);  // a pulse of an earlier token gives way
        icon->scale = {1, 1, 1};
        mx::Sequence& pulse = mx::Tweens::MakeSequence();
        pulse.Append(mx::DOScale(icon, 1.2f, kPulseStep))
            .Append(mx::DOScale(icon, 0.9f, kPulseStep))
            .Append(mx::DOScale(icon, 1.f, kPulseStep));
        pulse.SetTarget(mx::NodeTarget(icon), mx::NodeAlive(icon));
    }
    const mx::WaitUntil end = At(start, kFlightStart + kFlightSeconds + 3 * kPulseStep + kHoldSeconds);
    co_await end;

    if (!box.EndFlight()) co_return;  // another token is on its way: the box stays out
    mx::Sequence& away = mx::Tweens::MakeSequence();
    away.Append(mx::DOAnchorPosX(box_node, kNudgeX, kNudgeSeconds))
        .AppendInterval(kNudgeWait)
        .Append(mx::DOAnchorPosX(box_node, kAwayX, kAwaySeconds));
    away.SetTarget(mx::NodeTarget(box_node), mx::NodeAlive(box_node));
    away.SetId(SlideId(box_node));
}

ActivitySystem* ActivitySystem::Find(mx::Node* board, board::TokenKind kind) {
    if (!board) return nullptr;
    mx::Node* n = board->Find(kind == board::TokenKind::BattlePass ? kBattlePassBox : kPuzzleBox);
    return n ? n->GetComponent<ActivitySystem>() : nullptr;
}

bool ActivitySystem::HandOver(mx::Node* board, mx::Node* token, board::TokenKind kind) {
    ActivitySystem* box = Find(board, kind);
    if (!box) return false;
    box->CollectPoker(token, board);
    return true;
}
