// Save-the-fish and the daily bonus: a frame of the save-the-fish screen mid-cut (the
// netted fish playing "jiandao", the scissors on their path, the bubbles) and a frame of the
// daily bonus while today's box opens (its burst, the scaling box and contents); update,
// tweens and the draw list to no target.

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "FrameMeasure.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/UiSystem.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/DailyBonusScene.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/season/SaveFishScene.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "platform/Services.hpp"

namespace {

void Load() {
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    mx::platform::Services::UseScripted();
    MyAquariumHelper::LoadTables();
    SaveFishHelper::LoadTables();
    DailyBonusHelper::LoadTables();
}

void Unload() {
    MySceneManager::GetDefault()->Clear({});
    SaveFishHelper::ResetForTests();
    DailyBonusHelper::Config = {};
    GameData::ResetForTests();
    mx::platform::Services::Reset();
}

void BM_SaveFishMidCutFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    SaveFishData& round = GameData::Get().save_fish_data.emplace();
    round.save_fish_start = true;
    round.round_number = 0;
    round.collect_count = 3;
    round.show_collect_count = 3;
    round.limit_ticks = MySystemHelper::Now().AddDays(1).Ticks();
    round.real_end_ticks = MySystemHelper::Now().AddDays(1).Ticks();
    auto* screen = MySceneManager::GetDefault()->Popup<SaveFishScene>(SaveFishHelper::kScene, {}, {}, {}, 0.8f);
    if (!screen) {
        state.SkipWithError("no save-the-fish screen");
        Unload();
        return;
    }
    screen->StartSaveFishScene(SaveFishHelper::save_fish_config);
    // The fish model, then into the cut: the 90 measured frames (at 60 a second) are the
    // net snapping and the scissors' flight.
    bench.app->StepSeconds(1.1);
    if (!screen->fish) {
        state.SkipWithError("no netted fish");
        Unload();
        return;
    }
    benchapp::MeasureFrames(state, *bench.app);
    Unload();
}
BENCHMARK(BM_SaveFishMidCutFrame)->Unit(benchmark::kMicrosecond)->Iterations(90);

void BM_DailyBonusBoxOpeningFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    GameData& data = GameData::Get();
    data.play_daily_row = 1;
    data.daily_reward_collect = false;
    auto* daily = MySceneManager::GetDefault()->Popup<DailyBonusScene>(DailyBonusHelper::kScene, {}, {}, {}, 0.8f);
    if (!daily) {
        state.SkipWithError("no daily bonus screen");
        Unload();
        return;
    }
    daily->StartDailyBonus(DailyBonusHelper::GetRewardConfigs());
    // Into the burst and the box's growth: the 30 measured frames (at 60 a second) are the
    // box growing, bursting and its contents coming out.
    bench.app->StepSeconds(0.5);
    benchapp::MeasureFrames(state, *bench.app);
    Unload();
}
BENCHMARK(BM_DailyBonusBoxOpeningFrame)->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace
