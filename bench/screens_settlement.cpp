// A frame of the win screen while it opens (ribbons falling, fireworks going off, the
// title, star and rows popping in), and of the hub while a won deal's coins fly into its
// counter (12 icons, the amount and multiplier labels, the counter's pulse and count-up);
// update, layout and the draw list to no target. And the levels a grant of experience
// reaches.

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "platform/Services.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "events/TableAsset.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/PassLevelHelper.hpp"

namespace {

void Load() {
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    mx::platform::Services::UseScripted();
    GameData& data = GameData::Get();
    data.tutorial_level_completed_watch_video = true;
    data.time_mode_setting = true;
    data.score_mode_setting = true;
}

void Unload() {
    MySceneManager::GetDefault()->Clear({});
    BoosterHelper::ResetForTests();
    GameData::ResetForTests();
    mx::platform::Services::Reset();
}

// Frames 0.5 s to 1.5 s after the win screen opens: the ribbons falling, the first
// fireworks bursting, the rows and buttons popping in. A new screen each time that second
// has passed (not timed).
void BM_WinScreenOpeningFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    SolitaireStart start;
    start.coin = 10;
    start.exp = 20;
    start.battle_pass_reward_number = 4;
    start.puzzle_reward_number = 1;
    start.lucky_card_number = 1;
    start.save_fish_number = 1;
    const SolitaireResult result{0, false, true, 118, 3725, 7420};
    const int frames_per_opening = 60;
    int frame = frames_per_opening;
    std::size_t items = 0;
    for (auto _ : state) {
        if (frame == frames_per_opening) {
            state.PauseTiming();
            MySceneManager::GetDefault()->Clear({});
            bench.app->Step(1);
            auto* win = MySceneManager::GetDefault()->Navigation<LevelCompletedScene>(
                LevelCompletedScene::kTemplate, &SceneEffects::ScaleFadeInEffect);
            if (!win) {
                state.SkipWithError("the win screen did not open");
                break;
            }
            win->StartLevelCompleted(start, result, nullptr);
            bench.app->StepSeconds(0.5);
            frame = 0;
            state.ResumeTiming();
        }
        bench.app->Step(1);
        mx::UiSystem::Render(nullptr);
        items = mx::UiSystem::LastItemCount();
        ++frame;
    }
    state.counters["items"] = static_cast<double>(items);
    Unload();
}
BENCHMARK(BM_WinScreenOpeningFrame)->Unit(benchmark::kMicrosecond);

// Frames of the hub's first 1.2 s of a burst of 10 coins x4: the icons spawning, springing
// out and flying in, both labels rising, the counter pulsing and counting up. A new burst
// each time (not timed).
void BM_HubCoinBurstFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    BoosterHelper::RecordBooster(BoosterHelper::kCoins, 100, 1, true);
    auto* hub = MySceneManager::GetDefault()->Navigation<HomeScene>("home_scene.prefab");
    if (!hub) {
        state.SkipWithError("the hub did not open");
        return;
    }
    hub->StartHome("");
    bench.app->StepSeconds(2);  // past its entrance
    const int frames_per_burst = 72;
    int frame = frames_per_burst;
    std::size_t items = 0;
    for (auto _ : state) {
        if (frame == frames_per_burst) {
            state.PauseTiming();
            bench.app->StepSeconds(2);  // the last burst's labels gone
            PassLevelHelper::AppendCoins(PassLevelHelper::kStackStart, 10, 4);
            frame = 0;
            state.ResumeTiming();
        }
        bench.app->Step(1);
        mx::UiSystem::Render(nullptr);
        items = mx::UiSystem::LastItemCount();
        ++frame;
    }
    state.counters["items"] = static_cast<double>(items);
    Unload();
}
BENCHMARK(BM_HubCoinBurstFrame)->Unit(benchmark::kMicrosecond);

// The levels a grant reaches, through the shipped bands: a grant of the largest size is
// counted band by band, not level by level.
void BM_HugeExperienceGrant(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    if (auto bands = TableAsset::Text(MyExperienceHelper::kBandsTable))
        MyExperienceHelper::level_experience_configs = MyExperienceHelper::ParseBands(*bands);
    for (auto _ : state) {
        int level = 0, total = 0;
        MyExperienceHelper::Advance(level, total, 2147483647);
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(total);
    }
    MyExperienceHelper::level_experience_configs.clear();
    Unload();
}
BENCHMARK(BM_HugeExperienceGrant)->Unit(benchmark::kMicrosecond);

}  // namespace
