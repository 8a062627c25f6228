/*
 * Runs the wheel from its table to its hub button: the start-up step fills the slot list, a hub
 * start brings the spin count up to date and draws the button, and a tap loads the bundle and
 * opens the popup. Slot numbers are indexes into normal_wheel_configs, which is why SpendSpin and
 * PrizeLines check them against its size. The spin count lives in GameData, where the button, the
 * poll and SpendSpin share it. LoadTables has to run first: with an empty list the button stays
 * hidden and ShowWheel refuses to open.
 */
#include "events/rewards/WheelHelper.hpp"

#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TableReader.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "events/TableAsset.hpp"
#include "events/rewards/RewardScreens.hpp"
#include "events/rewards/WheelScene.hpp"
#include "framework/BundleHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StatisticsHelper.hpp"
#include "services/GoogleAdHelper.hpp"

void WheelHelper::ParseConfig(std::string_view text) {
    // Both members are emptied before reading and filled only at the end, so a bad table leaves no
    // slots instead of old ones or half of the new.
    wheel_play_level = 0;
    normal_wheel_configs.clear();
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "wheel_config.csv"});
    std::vector<WheelConfig> slots;
    const char* fault = nullptr;
    for (std::size_t line = 2; line < reader.LineCount() && fault == nullptr; ++line) {
        const mx::TableRow row = reader.Row(line);
        if (row.Empty()) continue;
        if (row.CellCount() < 5) {
            fault = "a slot line has fewer than five cells";
            break;
        }
        WheelConfig slot;
        slot.string_prefab = std::string(row.Cell(0));
        slot.probability = row.Int(1);
        slot.boosters.push_back({"booster_coins", row.Int(2)});
        slot.boosters.push_back({"booster_shell", row.Int(3)});
        slot.multiple = row.Int(4);
        // A weight of 0 is accepted here; ShowWheel asks for at least one above 0. Coins 0 with
        // shells 30 passes, while 0 and 0 rejects the whole table.
        if (slot.probability < 0)
            fault = "a slot has a negative weight";
        else if (row.Int(2) <= 0 && row.Int(3) <= 0)
            fault = "a slot pays nothing";
        slots.push_back(std::move(slot));
    }
    if (fault == nullptr && slots.empty()) fault = "it has no slot";
    if (fault != nullptr) {
        mx::log::Errorf("[Wheel] table unreadable: {}; the wheel has no slots", fault);
        return;
    }
    wheel_play_level = reader.Row(0).Int(1);
    normal_wheel_configs = std::move(slots);
}

void WheelHelper::LoadTables() {
    wheel_play_level = 0;
    normal_wheel_configs.clear();
    auto text = TableAsset::Text("wheel_config.csv");
    if (!text) {
        mx::log::Error("[Wheel] wheel_config.csv is missing; the wheel has no slots");
        return;
    }
    ParseConfig(*text);
}

mx::Routine WheelHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

bool WheelHelper::DailySpins(GameData& data, std::int64_t today_ticks) {
    bool changed = false;
    // The refill assigns and does not add: 3 spins left from yesterday become 5, not 8.
    if (data.daily_wheel_ticks < today_ticks) {
        data.daily_wheel_ticks = today_ticks;
        data.remian_wheel_number = kDailySpins;
        changed = true;
    } else if (data.daily_wheel_ticks > today_ticks) {
        // A clock set back would leave no spins until that day came round again.
        data.daily_wheel_ticks = today_ticks;
        changed = true;
    }
    // The bonus has to follow the refill, which would otherwise overwrite it: a new day without
    // the bonus yet gives 5 + 2 = 7.
    if (!data.is_level_up) {
        data.is_level_up = true;
        data.remian_wheel_number += kLevelUpSpins;
        changed = true;
    }
    return changed;
}

mx::Node* WheelHelper::HubButton() {
    BaseScene* hub = PassLevelHelper::FindHub();
    return hub ? hub->node()->Find(kButtonPath) : nullptr;
}

void WheelHelper::UpdateWheel(HomeScene* home_scene) {
    mx::Node* button = home_scene ? home_scene->node()->Find(kButtonPath) : nullptr;
    if (!button) return;
    if (StatisticsHelper::PlayWinNumber() < wheel_play_level || normal_wheel_configs.empty()) {
        button->SetActive(false);
        return;
    }
    GameData& data = GameData::Get();
    if (DailySpins(data, MySystemHelper::Now().Date().Ticks())) GameData::SaveAtEndOfFrame();
    // Hidden first, because UpdateWheelButton leaves the button untouched while no video is ready;
    // the poll can show it later.
    button->SetActive(false);
    if (data.remian_wheel_number > 0) UpdateWheelButton(button);
}

bool WheelHelper::UpdateWheelButton(mx::Node* btn_wheel) {
    if (!btn_wheel) return true;
    // False is the one answer that keeps UpdateWheelButtonRunning polling; a missing button or no
    // spins answers true and ends it.
    if (!GoogleAdHelper::Get()->IsVideoAdReady()) return false;
    const int spins = GameData::Get().remian_wheel_number;
    btn_wheel->SetActive(spins > 0);
    if (spins <= 0) return true;
    scenebinding::SetText(btn_wheel, "number_background/label", std::to_string(spins));
    scenebinding::SetActive(btn_wheel, "number_background", true);
    if (auto* button = btn_wheel->GetComponent<mx::Button>()) {
        // This runs again on each redraw, so the old listener goes first, or one tap would open
        // two wheels.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([] { ShowWheel([] { RedrawButton(); }); });
    }
    // The endless loop of an earlier call is killed by its id, or two loops would turn the same
    // node. One pass takes 0.5 + 1.5 + 3 = 5 s.
    mx::Tweens::Kill(kSequenceId);
    if (mx::Node* round = btn_wheel->Find("round")) {
        round->rotation_z = 0;
        mx::Sequence& s = mx::Tweens::MakeSequence();
        s.Append(mx::DORotateZ(round, 20, 0.5f, mx::RotateMode::Full));
        s.Append(mx::DORotateZ(round, -1080, 1.5f, mx::RotateMode::Full));
        s.AppendInterval(3);
        s.SetLoops(-1).SetId(std::string(kSequenceId));
        s.SetTarget(mx::NodeTarget(round), mx::NodeAlive(round));
    }
    return true;
}

// The button is held weakly because the hub may be gone after a wait; the loop then ends.
mx::Routine WheelHelper::UpdateWheelButtonRunning(mx::Weak<mx::Node> btn_wheel) {
    const mx::WaitSeconds poll(kPollSeconds);
    while (btn_wheel.Get() && !UpdateWheelButton(btn_wheel.Get())) co_await poll;
}

void WheelHelper::AppendWheelStack() {
    if (mx::Node* button = HubButton(); button && button->ActiveSelf()) return;
    // The step looks the hub up when it runs, not when it is appended, since another hub may be on
    // screen by then.
    MyStackHelper::AppendStack(
        [] {
            BaseScene* hub = PassLevelHelper::FindHub();
            mx::Node* button = hub ? hub->node()->Find(kButtonPath) : nullptr;
            if (!button) return false;
            const GameData& data = GameData::Get();
            if (StatisticsHelper::PlayWinNumber() >= wheel_play_level && !normal_wheel_configs.empty() &&
                data.remian_wheel_number > 0)
                hub->StartRoutine(UpdateWheelButtonRunning(button));
            return false;
        },
        0, std::string(kPollName));
}

void WheelHelper::ShowWheel(std::function<void()> action) {
    bool weighed = false;
    // Tested before the bundle is loaded, so a table whose weights are all 0 opens nothing and
    // loads nothing.
    for (const WheelConfig& row : normal_wheel_configs) weighed = weighed || row.probability > 0;
    if (!weighed) {
        mx::log::Error("[Wheel] no slot of the table weighs above 0; the wheel does not open");
        return;
    }
    BundleHelper::LoadingAssetBundle(string_assetbundle, [action = std::move(action)]() -> BaseScene* {
        auto* scene =
            MySceneManager::GetDefault()->Popup<WheelScene>(kScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
        if (!scene) return nullptr;
        // CoverHub comes before StartWheel, so a wheel that fails to start and is closed below
        // still gives the hub back through the closed event.
        RewardScreens::CoverHub(scene);
        if (!scene->StartWheel(normal_wheel_configs, action)) {
            MySceneManager::GetDefault()->Close(scene);
            return nullptr;
        }
        return scene;
    });
}

bool WheelHelper::SpendSpin(int slot) {
    // The index is checked before anything is taken, so a slot without a row costs no spin.
    if (slot < 0 || static_cast<std::size_t>(slot) >= normal_wheel_configs.size()) return false;
    GameData& data = GameData::Get();
    data.remian_wheel_number = std::max(0, data.remian_wheel_number - 1);
    // The prize waits with the rewards popups' own: a kill from here on offers it again.
    BoosterGetScene::AddPending(PrizeLines(slot), {});
    GameData::SaveAtEndOfFrame();
    return true;
}

std::vector<BoosterConfig> WheelHelper::PrizeLines(int slot) {
    std::vector<BoosterConfig> lines;
    if (slot < 0 || static_cast<std::size_t>(slot) >= normal_wheel_configs.size()) return lines;
    for (const BoosterConfig& line : normal_wheel_configs[static_cast<std::size_t>(slot)].boosters)
        if (line.number > 0) lines.push_back(line);
    return lines;
}

// Refreshes the number and the visibility alone; the listener and the turning ornament set by
// UpdateWheelButton stay. Unlike that method it hides the button when no video is ready.
void WheelHelper::RedrawButton() {
    mx::Node* button = HubButton();
    if (!button) return;
    const int spins = GameData::Get().remian_wheel_number;
    scenebinding::SetText(button, "number_background/label", std::to_string(spins));
    button->SetActive(spins > 0 && GoogleAdHelper::Get()->IsVideoAdReady());
}
