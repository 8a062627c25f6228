/*
 * Runs the treasure box screen: a star progress bar with its row of boxes, a chest with the reward
 * panel of the selected tier, and the close buttons. StartTreasureBox comes first, because it
 * finds the nodes and refreshes the saved round that the other methods read. Progress is a pure
 * calculation from the tiers, the saved index and the saved stars, which InitProgress then paints.
 * Tapping a box only changes selected_ and swaps the chest and panel, so browsing leaves the
 * record alone. Closing refreshes the record once more before the caller's callback runs.
 */
#include "events/season/TreasureBoxScene.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "app/SystemInfoHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/season/EventScreenScope.hpp"
#include "events/season/TreasureBoxHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIProgress.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/SceneBinding.hpp"

// Turns tier i and its s stars into what the bar shows. With star needs 10, 20, 30 and i = 1, s =
// 5, the labels are 10 and 30, the first box is lit, level is 10 + 5 = 15 and bar is (1 + 5/20) /
// 2 = 0.625. An empty table gives a default Progress.
TreasureBoxScene::Progress TreasureBoxScene::ComputeProgress(const std::vector<TreasureBoxConfig>& tiers, int i,
                                                             int s) {
    Progress p;
    const int n = static_cast<int>(tiers.size());
    if (n == 0) return p;
    // Clamping k lets an index outside the table use the nearest tier, and the floor of 1 keeps
    // the divisions below from dividing by zero.
    auto level_star = [&](int k) { return std::max(1, tiers[static_cast<std::size_t>(std::clamp(k, 0, n - 1))].level_star); };
    p.repeating_label = level_star(n - 1);
    // From the last tier on there is no row of boxes: labels and lit stay empty, and level and bar
    // count only the stars of the current box.
    if (i >= n - 1) {
        p.repeating = true;
        p.level = s;
        p.bar = std::clamp(static_cast<float>(s) / static_cast<float>(level_star(n - 1)), 0.f, 1.f);
        return p;
    }
    int sum = 0;
    // Labels are running totals over all tiers but the last, which is shown by the infinite box
    // instead.
    for (int k = 0; k <= n - 2; ++k) {
        sum += level_star(k);
        p.labels.push_back(sum);
        p.lit.push_back(k < i);
    }
    p.level = s;
    for (int k = 0; k < i; ++k) p.level += level_star(k);
    // The boxes stand at 1/(n-1), 2/(n-1)... of the bar: one segment per box.
    const float segments = static_cast<float>(std::max(1, n - 1));
    // Segments are equally wide whatever their star needs, so bar is not level divided by the
    // total. Within a segment it moves by s over that tier's own need.
    p.bar = std::clamp((static_cast<float>(std::max(i, 0)) + static_cast<float>(s) / static_cast<float>(level_star(i))) /
                           segments,
                       0.f, 1.f);
    return p;
}

void TreasureBoxScene::StartTreasureBox(const TreasureBoxConfig& /*tier*/, std::function<void()> callback) {
    callback_ = std::move(callback);
    mx::Node* root = node()->Find(kRoot);
    if (!root) {
        mx::log::Errorf("{} the treasure box screen has no {}", TreasureBoxHelper::kTag, kRoot);
        return;
    }
    if (!SystemInfoHelper::IsHighEquipment()) {
        scenebinding::SetActive(root, "box_icon_root/paopao_left", false);
        scenebinding::SetActive(root, "box_icon_root/paopao_right", false);
    }
    m_background = root->Find("background");
    m_progressBg = root->Find("progress_bg");
    m_boxList = root->Find("progress_bg/progress_reward_box_bg/box_list");
    m_infinite_box = root->Find("progress_bg/progress_reward_box_bg/infinite_box");
    m_rewardBg = root->Find("reward_bg");
    m_bigRewardBg = root->Find("big_reward_bg");
    m_boxIconRoot = root->Find("box_icon_root");
    // Must run before the record is read: it can create or renew the round, which changes the
    // countdown, index and stars shown below.
    TreasureBoxHelper::UpdateData();
    const GameData& data = GameData::Get();
    if (m_background) {
        if (mx::Node* label = m_background->Find("countdown_bg/label"))
            if (auto* remain = label->GetComponent<UIRemainLabel>())
                remain->SetString(data.treasure_box_data ? data.treasure_box_data->Ticks() : 0);
        scenebinding::OnClick(m_background, "default_layout/btn_close", [this] { Close(); });
        scenebinding::OnClick(m_background, "btn_ok", [this] { Close(); });
    }
    const int last = static_cast<int>(TreasureBoxHelper::treasure_box_configs.size()) - 1;
    // With no tiers last is -1; raising the upper bound to 0 keeps the clamp range valid, and
    // InitRewardBox then returns on the empty table.
    selected_ = std::clamp(data.treasure_box_reward_index, 0, std::max(last, 0));
    InitRewardBox(selected_);
    InitProgress();
    if (m_boxList)
        for (int k = 0; k < 3; ++k)
            scenebinding::OnClick(m_boxList, mx::Formatter::Format("box{0}", k + 1), [this, k] { SelectBox(k); });
    AnimationLight();
}

// Previews another tier. The tap is ignored for a missing box, one whose UIComplex is not in its
// default state, the tier already selected, or an index past the table.
void TreasureBoxScene::SelectBox(int index) {
    mx::Node* box = m_boxList ? m_boxList->Find(mx::Formatter::Format("box{0}", index + 1)) : nullptr;
    auto* look = box ? box->GetComponent<UIComplex>() : nullptr;
    if (!box || (look && !look->IsDefault) || index == selected_) return;
    if (index >= static_cast<int>(TreasureBoxHelper::treasure_box_configs.size())) return;
    TransformExtension::DOBreathe(box);
    // Set before InitRewardBox, whose delayed callback compares selected_ with its own index and
    // shows nothing when they differ.
    selected_ = index;
    InitRewardBox(index);
}

void TreasureBoxScene::InitProgress() {
    const GameData& data = GameData::Get();
    const auto& tiers = TreasureBoxHelper::treasure_box_configs;
    const Progress p = ComputeProgress(tiers, data.treasure_box_reward_index, data.treasure_box_level_star);
    if (m_progressBg) {
        scenebinding::SetText(m_progressBg, "progress_level", std::to_string(p.level));
        if (auto* bar = m_progressBg->GetComponent<UIProgress>()) {
            bar->SetMaxValue(1);
            bar->SetValue(p.bar);
        }
    }
    if (m_infinite_box) {
        m_infinite_box->SetActive(p.repeating);
        scenebinding::SetText(m_infinite_box, "label", std::to_string(p.repeating_label));
    }
    if (!m_boxList) return;
    m_boxList->SetActive(!p.repeating);
    for (int k = 0; k < 3; ++k) {
        mx::Node* box = m_boxList->Find(mx::Formatter::Format("box{0}", k + 1));
        if (!box) continue;
        // Three tiers give two labels, so box3 is hidden; four tiers fill all three boxes.
        const bool used = k < static_cast<int>(p.labels.size());
        box->SetActive(used);
        if (!used) continue;
        scenebinding::SetText(box, mx::Formatter::Format("label{0}", k + 1),
                              std::to_string(p.labels[static_cast<std::size_t>(k)]));
        // The state is inverted: a box already passed (lit) gets false, one still ahead gets true.
        if (auto* look = box->GetComponent<UIComplex>()) look->SetState(!p.lit[static_cast<std::size_t>(k)]);
    }
}

// Swaps the chest and panel in two stages: the old chest shrinks and fades while the new one drops
// in, and after 0.3 seconds the panel opens. An index outside the table changes nothing.
void TreasureBoxScene::InitRewardBox(int index) {
    const auto& tiers = TreasureBoxHelper::treasure_box_configs;
    if (index < 0 || index >= static_cast<int>(tiers.size())) return;
    // Both panels are hidden because the previous tier may have used either one; the callback
    // shows the one this tier needs.
    if (m_rewardBg) m_rewardBg->SetActive(false);
    if (m_bigRewardBg) m_bigRewardBg->SetActive(false);
    const TreasureBoxConfig& tier = tiers[static_cast<std::size_t>(index)];
    if (mx::Node* last = m_current_box.Get()) {
        m_last_box = mx::Weak<mx::Node>(last);
        mx::DOKill(last);
        if (auto* group = last->GetComponent<mx::CanvasGroup>()) mx::DOFade(group, 0, 0.3f);
        // The node may be gone when the shrink ends, so the completion holds it weakly.
        mx::Weak<mx::Node> weak(last);
        mx::DOScale(last, 0.f, 0.3f).OnComplete([weak] {
            if (mx::Node* n = weak.Get()) n->SetActive(false);
        });
    }
    mx::Node* chest = m_boxIconRoot ? m_boxIconRoot->Find(mx::Formatter::Format("box{0}", index + 1)) : nullptr;
    m_current_box = mx::Weak<mx::Node>(chest);
    if (chest) {
        // A chest picked again quickly may still be shrinking. Its tweens are stopped before the
        // reset, or they would pull the scale back to 0 and hide it.
        mx::DOKill(chest);
        chest->SetActive(true);
        chest->position = {0, 300, 0};
        chest->scale = {0.8f, 0.8f, 1};
        // A shake stopped midway can leave the chest tilted, so the angle is reset along with
        // position and scale.
        chest->rotation_z = 0;
        mx::DOLocalMove(chest, {0, 0, 0}, 0.2f).SetEase(mx::Ease::InCubic);
        mx::DOScale(chest, 1.f, 0.2f).SetEase(mx::Ease::InCubic);
        if (auto* group = chest->GetComponent<mx::CanvasGroup>()) {
            group->alpha = 0.2f;
            mx::DOFade(group, 1, 0.3f);
        }
    }
    const std::string range =
        mx::Formatter::Format("{0}~{1}", tier.random_start_coins, tier.random_limit_coins);
    mx::Weak<mx::Node> weak_chest(chest);
    mx::Weak<mx::Node> weak_panel(tier.specail_reward ? m_bigRewardBg : m_rewardBg);
    const bool special = tier.specail_reward;
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    // The callback captures this, so the sequence is tied to the scene's node and to that node
    // being alive.
    seq.SetTarget(mx::NodeTarget(node()), mx::NodeAlive(node()));
    seq.AppendInterval(0.3f)
        .AppendCallback([weak_chest, weak_panel, special, index, range, this] {
            if (selected_ != index) return;  // picked another box meanwhile
            MyAudioHelper::PlaySound("boxchange");
            if (mx::Node* c = weak_chest.Get()) mx::DOShakeRotation(c, 0.4f, 5, 2);
            mx::Node* panel = weak_panel.Get();
            if (!panel) return;
            panel->SetActive(true);
            panel->scale = {0, 0, 1};
            mx::DOScale(panel, 1.f, 0.3f);
            scenebinding::SetText(panel, "reward_num", range);
            // The special panel takes only the coin range; the sprites and title color below are
            // for the ordinary panel.
            if (special) return;
            if (auto* image = panel->GetComponent<mx::Image>())
                if (auto sprite = TreasureBoxHelper::GetRewardBg(index + 1)) image->SetSprite(sprite);
            if (mx::Node* tips = panel->Find("bg_tips"))
                if (auto* image = tips->GetComponent<mx::Image>())
                    if (auto sprite = TreasureBoxHelper::GetRewardTips(index + 1)) image->SetSprite(sprite);
            // Tiers past the fourth reuse the fourth color row. A negative first component means
            // the title keeps its own color; otherwise 0-255 values are scaled to 0-1.
            const float* rgb = kTitleColors[std::clamp(index, 0, 3)];
            if (rgb[0] >= 0)
                if (mx::Label* title = scenebinding::LabelAt(panel, "reward_title"))
                    title->SetColor({rgb[0] / 255.f, rgb[1] / 255.f, rgb[2] / 255.f, 1});
        });
}

// Starts endless back-and-forth tweens, so it is called once per screen, from StartTreasureBox.
// The differing durations keep the lights from swinging in step.
void TreasureBoxScene::AnimationLight() {
    mx::Node* lights = m_boxIconRoot ? m_boxIconRoot->Find("box_light") : nullptr;
    if (!lights) return;
    if (mx::Node* n = lights->Find("light")) mx::DOScale(n, 0.8f, 1).SetLoops(-1, mx::LoopType::Yoyo);
    if (mx::Node* n = lights->Find("light1")) mx::DORotateZ(n, 0, 3).SetEase(mx::Ease::Linear).SetLoops(-1, mx::LoopType::Yoyo);
    if (mx::Node* n = lights->Find("light2")) mx::DORotateZ(n, -13, 2.8f).SetLoops(-1, mx::LoopType::Yoyo);
    if (mx::Node* n = lights->Find("light3")) mx::DORotateZ(n, -10, 2.5f).SetLoops(-1, mx::LoopType::Yoyo);
    if (mx::Node* n = lights->Find("light4")) mx::DORotateZ(n, -32.4f, 3.3f).SetLoops(-1, mx::LoopType::Yoyo);
}

void TreasureBoxScene::Close() {
    // Two buttons lead here, and a second tap must not close the screen or run the callback again.
    if (closed_) return;
    closed_ = true;
    if (EventScreenScope* scope = EventScreenScope::Of(this)) scope->Release();
    MySceneManager::GetDefault()->Close(this);
    // The round may have ended while the screen was open, so the record is renewed before the
    // callback can read it.
    TreasureBoxHelper::UpdateData();
    if (callback_) callback_();
}
