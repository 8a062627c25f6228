/*
 * Shows a reward amount and lets a watched video double it. StartReward plays the opening
 * sequence, whose end calls BindButtons; from there either the close button answers with the plain
 * amount, or OnWatch plays the doubling sequence and answers with twice as much. paid_ separates
 * the two paths, and Answer uses answered_ to close and report just once. Tween, click and video
 * callbacks hold the screen weakly, since they can fire after it has gone.
 */
#include "screens/RewardScene.hpp"

#include <utility>

#include "app/MyStackHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/StringExtension.hpp"
#include "framework/UICanvas.hpp"
#include "screens/SceneBinding.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyAdHelper.hpp"

using namespace scenebinding;

namespace {

std::string Amount(int number) {
    return "x" + StringExtension::ToLongString(number);
}

}  // namespace

void RewardScene::StartReward(int booster_number, std::function<void(int)> answer) {
    booster_number_ = booster_number;
    answer_ = std::move(answer);
    mx::Node* root = node();
    mx::Node* rewards = root->Find(kRewardsPath);
    mx::Node* title = root->Find(kTitlePath);
    mx::Node* watch = root->Find(kWatchPath);
    mx::Node* close = root->Find(kClosePath);
    // 2.
    if (rewards)
        if (auto t = LoaderHelper::GetAsset<mx::Template>(kEffect))
            if (mx::Node* effect = t->Instantiate(rewards)) {
                effect->scale = {150, 150, 1};
                ParticleSystemHelper::UpdateLayer(effect, static_cast<std::int16_t>(GetLayer() - 1));
            }
    // 3.
    SetText(root, kNumberPath, Amount(booster_number));
    // 4.
    for (mx::Node* n : {watch, close, title, rewards})
        if (n) n->scale = {0, 0, 1};
    // The title grows first, for 0.15 s. The rewards then grow and rise for 0.25 s, and the
    // buttons join that step, so the whole opening takes 0.4 s when all nodes exist.
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    if (title) seq.Append(mx::DOScale(title, 1.f, 0.15f));
    if (rewards) {
        // The resting height is read before the drop. A node at y 100 starts at 20 and rises back
        // to 100.
        const float y = rewards->position.y;
        rewards->position.y = y - kDrop;
        seq.Append(mx::DOScale(rewards, 1.f, 0.25f));
        seq.Join(mx::DOLocalMoveY(rewards, y, 0.25f));
    }
    for (mx::Node* n : {watch, close})
        if (n) seq.Join(mx::DOScale(n, 1.f, 0.15f));
    mx::Weak<RewardScene> self(this);
    // 5.
    seq.OnComplete([self] {
        if (RewardScene* s = self.Get()) s->BindButtons();
    });
    seq.SetTarget(InstanceId(), [self] { return self.Get() != nullptr; });
}

// OnClick adds listeners, so a second call would make one tap act twice. It runs once, from the
// end of the opening, and taps before that do nothing.
void RewardScene::BindButtons() {
    mx::Node* root = node();
    mx::Weak<RewardScene> self(this);
    OnClick(root, kClosePath, [self] {
        // paid_ keeps this button from answering with the single amount while the doubling
        // sequence runs.
        if (RewardScene* s = self.Get(); s && !s->paid_) s->Answer(s->booster_number_);
    });
    OnClick(root, kWatchPath, [self] {
        if (RewardScene* s = self.Get(); s && !s->paid_) s->OnWatch();
    });
}

void RewardScene::OnWatch() {
    MyStackHelper::AppendInputBusy(0.5f, nullptr);
    if (!GoogleAdHelper::Get()->IsVideoAdReady()) {
        Toast(MyAdHelper::kVideoNoReady);
        return;
    }
    mx::Weak<RewardScene> self(this);
    MyAdHelper::ShowRewardVideoWithLoading([self](bool watched) {
        RewardScene* s = self.Get();
        // An unwatched video changes nothing, so both buttons stay usable. Once paid, a further
        // callback can't start the doubling again.
        if (!s || !watched || s->paid_) return;
        s->paid_ = true;
        mx::Node* root = s->node();
        for (std::string_view path : {kWatchPath, kClosePath})
            if (mx::Button* b = ButtonAt(root, path)) b->onClick.RemoveAllListeners();
        mx::Node* rotation = root->Find(kRotationPath);
        const int doubled = 2 * s->booster_number_;
        mx::Sequence& seq = mx::Tweens::MakeSequence();
        // The first button found opens the step and the other joins it, so they shrink together,
        // and a missing one leaves no gap.
        bool first = true;
        for (std::string_view path : {kWatchPath, kClosePath})
            if (mx::Node* n = root->Find(path)) {
                if (first)
                    seq.Append(mx::DOScale(n, 0.f, 0.25f));
                else
                    seq.Join(mx::DOScale(n, 0.f, 0.25f));
                first = false;
            }
        // The number is swapped while the node is flat, hiding the change: 20 turns into 40 at 0.5
        // s, after the buttons have shrunk. The node then opens and pulses twice, and the answer
        // follows at 1.8 s. Without the node the text changes at once.
        if (rotation) {
            seq.Append(mx::DOScaleY(rotation, 0.f, 0.25f));
            seq.AppendCallback([self, doubled] {
                if (RewardScene* r = self.Get()) SetText(r->node(), kNumberPath, Amount(doubled));
            });
            seq.Append(mx::DOScaleY(rotation, 1.25f, 0.25f));
            seq.Append(mx::DOScaleY(rotation, 1.f, 0.25f));
            seq.Append(mx::DOScale(rotation, 1.25f, 0.25f));
            seq.Append(mx::DOScale(rotation, 1.f, 0.15f));
            seq.Append(mx::DOScale(rotation, 1.25f, 0.25f));
            seq.Append(mx::DOScale(rotation, 1.f, 0.15f));
        } else {
            SetText(root, kNumberPath, Amount(doubled));
        }
        seq.OnComplete([self, doubled] {
            if (RewardScene* r = self.Get()) r->Answer(doubled);
        });
        seq.SetTarget(s->InstanceId(), [self] { return self.Get() != nullptr; });
    });
}

void RewardScene::Answer(int number) {
    if (std::exchange(answered_, true)) return;
    // Taken out of the member before Close, so the call after it doesn't rely on the screen.
    auto answer = std::move(answer_);
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ColorFadeOutEffect);
    if (answer) answer(number);
}
