/*
 * Runs one spin of the wheel. StartWheel puts the table's weights and prize pictures on the
 * wheel's slots and binds the wheel's two events; the button calls Spin, the start event spends
 * the spin, and the finish event lights the winner and starts the routine that hands over the
 * prize and closes the popup. One index names a slot, its entry in wheel_rewards and its row in
 * configs_, so the three must keep the same order.
 */
#include "events/rewards/WheelScene.hpp"

#include <utility>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PrizeWheel.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/StringExtension.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"

namespace {

const mx::Color kWinnerNumber{0x87 / 255.f, 0x54 / 255.f, 0x06 / 255.f, 1};

}  // namespace

mx::PrizeWheel* WheelScene::Wheel() const {
    mx::Node* wheel = node()->Find(kWheel);
    return wheel ? wheel->GetComponent<mx::PrizeWheel>() : nullptr;
}

bool WheelScene::StartWheel(const std::vector<WheelConfig>& normal_wheel_configs, std::function<void()> action) {
    configs_ = normal_wheel_configs;
    action_ = std::move(action);
    // 1.
    mx::Node* spin = node()->Find(kSpinButton);
    mx::PrizeWheel* wheel = Wheel();
    if (!wheel || !spin) {
        mx::log::Errorf("[Wheel] {} has no {}", WheelHelper::kScene, wheel ? kSpinButton : kWheel);
        return false;
    }
    // 2.
    const std::vector<mx::PrizeWheelSlot*> slots = wheel->Slots();
    wheel_rewards.clear();
    if (slots.size() != configs_.size())
        mx::log::Warningf("[Wheel] {} slots for {} rows: {}", slots.size(), configs_.size(),
                          slots.size() > configs_.size() ? "slots without a row never win" : "the rows past the slots go unused");
    bool weighed = false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        mx::Node* slot = slots[i]->node();
        // Added even for a slot without a row or a picture, so that the index the wheel reports
        // still finds its node.
        wheel_rewards.emplace_back(slot);
        if (i >= configs_.size()) {
            // With ten slots and eight rows, slots 8 and 9 get weight 0.
            slots[i]->weight = 0;
            continue;
        }
        const WheelConfig& row = configs_[i];
        slots[i]->weight = row.probability;
        weighed = weighed || row.probability > 0;
        // The picture shows the first line above 0: coins 0 and shells 20 show 20, coins 50 and
        // shells 20 show 50.
        int prize = 0;
        for (const BoosterConfig& line : row.boosters)
            if (line.number > 0) {
                prize = line.number;
                break;
            }
        mx::Node* content = slot->Find("Content");
        auto picture = LoaderHelper::GetAsset<mx::Template>(row.string_prefab);
        if (!content || !picture) {
            // The slot still wins and pays; it shows no prize.
            mx::log::Warningf("[Wheel] no picture {} for slot {}", row.string_prefab, i);
            continue;
        }
        mx::Node* reward = picture->Instantiate(content);
        reward->name = "reward";
        reward->SetAsLastSibling();
        reward->position = {0, 250, 0};
        scenebinding::SetText(reward, "number", StringExtension::ToLongString(prize));
    }
    // Only rows that have a slot count here, so a table whose one positive weight lies past the
    // last slot gets through ShowWheel and is refused at this point.
    if (!weighed) {
        mx::log::Error("[Wheel] no slot weighs above 0; the wheel does not open");
        return false;
    }
    // 3.
    mx::Weak<WheelScene> self(this);
    mx::Weak<mx::Node> weak_spin(spin);
    wheel->spin_finished.AddListener([self](int reward) {
        if (WheelScene* s = self.Get()) s->FinishSpinning(reward);
    });
    wheel->spin_started.AddListener([self, weak_spin] {
        WheelScene* s = self.Get();
        mx::PrizeWheel* w = s ? s->Wheel() : nullptr;
        // Spent, and the prize pending, as the wheel starts: a kill from here on pays it.
        if (w) WheelHelper::SpendSpin(w->Target());
        if (mx::Node* b = weak_spin.Get()) {
            // The button takes 0.25 s to shrink and could be tapped meanwhile; without its
            // listener a second tap cannot start another spin.
            if (auto* button = b->GetComponent<mx::Button>()) button->onClick.RemoveAllListeners();
            mx::DOScale(b, 0.f, 0.25f);
        }
        MyAudioHelper::PlaySound("wheel_spin");
    });
    scenebinding::OnClick(node(), kSpinButton, [self] {
        if (WheelScene* s = self.Get())
            if (mx::PrizeWheel* w = s->Wheel()) w->Spin();
    });
    return true;
}

void WheelScene::FinishSpinning(int reward) {
    // 1.
    if (mx::Node* old = current_ima.Get()) old->SetActive(false);
    if (reward >= 0 && static_cast<std::size_t>(reward) < wheel_rewards.size()) {
        if (mx::Node* slot = wheel_rewards[static_cast<std::size_t>(reward)].Get()) {
            if (mx::Node* highlight = slot->Find("Content/Image")) {
                highlight->SetActive(true);
                current_ima = highlight;
            }
            if (mx::Label* number = scenebinding::LabelAt(slot, "Content/reward/number")) number->SetColor(kWinnerNumber);
        }
    }
    // 2.
    StartRoutine(FinishSpinningRunning(configs_, action_, reward));
}

// The rows and the action are taken by value, so the coroutine owns them across its wait and does
// not depend on what the caller passed.
mx::Routine WheelScene::FinishSpinningRunning(std::vector<WheelConfig> normal_wheel_configs,
                                              std::function<void()> action, int reward) {
    const mx::WaitSeconds wait(kPrizeWait);
    co_await wait;
    MyAudioHelper::PlaySound("wheel_win");
    if (reward >= 0 && static_cast<std::size_t>(reward) < normal_wheel_configs.size()) {
        const WheelConfig& row = normal_wheel_configs[static_cast<std::size_t>(reward)];
        // True for the last row alone: with 8 rows, index 7.
        const bool box = reward == static_cast<int>(normal_wheel_configs.size()) - 1;
        // The prize is pending since the spin started: the popup takes it over as it is.
        MyDirtyHelper::CollectBoostersByMultiple(row.boosters, row.multiple, action, box, true);
    }
    // Reached for an index without a row as well, since the popup offers no other way out.
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}
