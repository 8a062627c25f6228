/*
 * Shows the core's score as a label that counts towards it, and floats the points of single
 * changes over their cards. Two numbers carry the state: total_score is the target and
 * visable_score is what the label reads. Play and LateUpdate both end in ShowScore, which sets the
 * target and starts a LabelSteps routine to close the gap. Floating labels live under the top
 * overlay and end themselves; floating_ only remembers recent ones, for merging and stacking.
 */
#include "board/view/ScoreSystem.hpp"

#include <cmath>
#include <string>

#include "app/GameData.hpp"
#include "board/core/Game.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/UIEffectHelper.hpp"

void ScoreSystem::FindLabel() {
    mx::Node* n = node()->Find(kLabelPath);
    score_label = n ? n->GetComponent<mx::Label>() : nullptr;
}

// visable_score changes even when no label was found, so the counting routines still reach their
// target and end.
void ScoreSystem::SetLabel(int value) {
    visable_score = value;
    if (score_label) score_label->SetText(std::to_string(value));
}

void ScoreSystem::Bind(const board::Game& game) {
    game_ = &game;
    StartScore(game.score_system().TotalScore());
}

void ScoreSystem::StartScore(int total) {
    FindLabel();
    total_score = total < 0 ? 0 : total;
    SetLabel(total_score);
    UpdateState(GameData::Get().score_mode_setting);
}

void ScoreSystem::UpdateState(bool visable) {
    if (mx::Node* row = node()->Find(kRowPath)) row->SetActive(visable);
}

// The target moves first, so routines already counting head for the new total too. Each of them
// takes its own step every 0.02 s, so two running at once move the label twice as often.
void ScoreSystem::ShowScore(int total) {
    total_score = total < 0 ? 0 : total;
    if (visable_score != total_score) StartRoutine(LabelSteps());
}

// Both numbers are read afresh on each turn. A new target is followed in mid-count, and Replay
// ends the loops by making the two equal.
mx::Routine ScoreSystem::LabelSteps() {
    while (visable_score != total_score) {
        SetLabel(board::ScoreSystem::LabelStep(visable_score, total_score));
        co_await mx::WaitSeconds(kStepSeconds);
    }
}

void ScoreSystem::Play(const board::Effect& effect, mx::Node* card) {
    if (effect.kind != board::EffectKind::ScoreApplied) return;
    // The drain and the win bonus name no card: they never float a label.
    if (effect.card != 0 && card && effect.value != 0) FloatLabel(effect.value, card->WorldPosition());
    // This sets the target, so when effect.total is the core's present score, LateUpdate sees no
    // difference and starts no second routine for the same change.
    ShowScore(effect.total);
}

namespace {

// The minus sign is written by hand: 5 gives "+5" and -15 gives "-15". The sign also picks the
// template in MakeToast.
std::string PointsText(int points) {
    return points > 0 ? "+" + std::to_string(points) : "-" + std::to_string(-points);
}

}  // namespace

void ScoreSystem::FloatLabel(int points, mx::Vec3 world) {
    UIEffectHelper* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
    const double now = mx::Time::GameTime();
    // Places are compared in the overlay's space, so kSamePlace does not depend on the board's own
    // scale.
    const mx::Vec2 at = overlay ? overlay->node()->InverseTransformPoint(world.xy()) : world.xy();
    // Entries whose node is gone are dropped here, which the loop below relies on when it uses
    // f.toast.Get() without a null check.
    std::erase_if(floating_,
                  [now](const Floating& f) { return !f.toast.Get() || now - f.started > kMergeSeconds; });
    int rows = 0;
    for (Floating& f : floating_) {
        if (std::fabs(f.at.x - at.x) > kSamePlace || std::fabs(f.at.y - at.y) > kSamePlace) continue;
        // A +10 followed 0.05 s later by another +10 at the same spot becomes one "+20". The start
        // time is not renewed, so the merging window runs from the first label.
        if ((f.points > 0) == (points > 0)) {
            f.points += points;
            if (auto* label = f.toast.Get()->GetComponentInChildren<mx::Label>(true))
                label->SetText(PointsText(f.points));
            return;
        }
        ++rows;
    }
    mx::Node* toast = MakeToast(PointsText(points), world);
    if (!toast) return;
    // Lifted before Rise, which takes its end height from where the toast stands. With one label
    // of the other sign just started here, the new one begins 60 higher. The entry keeps the place
    // without the lift, so later labels are compared with the card's spot.
    toast->position.y += kStaggerRow * static_cast<float>(rows);
    Rise(toast);
    floating_.push_back({mx::Weak<mx::Node>(toast), now, at, points});
}

void ScoreSystem::Replay() {
    total_score = 0;
    SetLabel(0);
}

void ScoreSystem::LateUpdate() {
    // Compared with the target, not with the shown value: otherwise each frame of a running count
    // would start another routine.
    if (game_ && game_->score_system().TotalScore() != total_score)
        ShowScore(game_->score_system().TotalScore());
}

mx::Node* ScoreSystem::showAsToast(const std::string& string_message_label, mx::Vec3 world) {
    mx::Node* toast = MakeToast(string_message_label, world);
    if (toast) Rise(toast);
    return toast;
}

mx::Node* ScoreSystem::MakeToast(const std::string& string_message_label, mx::Vec3 world) {
    const bool add = !string_message_label.empty() && string_message_label[0] == '+';
    const std::string_view name = add ? kAddTemplate : kSubTemplate;
    auto tpl = LoaderHelper::GetAsset<mx::Template>(name);
    if (!tpl) {
        mx::log::Warningf("[Score] template \"{}\" missing: no floating label", name);
        return nullptr;
    }
    UIEffectHelper* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
    mx::Node* toast = tpl->Instantiate(overlay ? overlay->node() : nullptr);
    if (!toast) return nullptr;
    auto* label = toast->GetComponentInChildren<mx::Label>(true);
    if (label) label->SetText(string_message_label);
    toast->SetWorldPosition(world);
    toast->position.z = 0;
    return toast;
}

// The rise of 0.5 s and the fade of 0.2 s follow each other, so a toast lives 0.7 s. Without a
// label an empty interval takes the fade's place and keeps that length. The last callback holds
// the node weakly, as something else may have destroyed it.
void ScoreSystem::Rise(mx::Node* toast) {
    auto* label = toast->GetComponentInChildren<mx::Label>(true);
    mx::Weak<mx::Node> weak(toast);
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.Append(mx::DOLocalMoveY(toast, toast->position.y + kToastRise, kToastRiseSeconds));
    if (label)
        s.Append(mx::DOFade(label, 0, kToastFadeSeconds));
    else
        s.AppendInterval(kToastFadeSeconds);
    s.AppendCallback([weak] {
        if (mx::Node* n = weak.Get()) mx::Destroy(n);
    });
    s.SetTarget(mx::NodeTarget(toast), mx::NodeAlive(toast));
}
