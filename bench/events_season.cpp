// The season events' screens: the battle pass built with its twelve tiers, an idle frame of
// it, one month of the calendar drawn, and a calendar frame with the selected day's rings
// pulsing (update, tweens and the draw list to no target).

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "FrameMeasure.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/UiSystem.hpp"
#include "events/season/BattlePassScene.hpp"
#include "events/season/ChallengesScene.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "platform/Services.hpp"

namespace {

void Load() {
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    mx::platform::Services::UseScripted();
    GameData& data = GameData::Get();
    data.string_battle_pass_config = "battle_pass_config_3";
    BattlePassData& round = data.battle_pass_data.emplace();
    round.battle_pass_start = true;
    round.round_tutorial = true;
    round.limit_ticks = MySystemHelper::Now().AddDays(7).Ticks();
    round.normal_index = 4;
    round.normal_indexs = {2, 3};
    round.video_indexs = {1, 2, 3};
    MyBattlePassHelper::LoadTables();
    MyChallengesHelper::LoadTables();
    for (int d = 1; d <= 20; d += 2)
        data.daily_challenges_datas.push_back({"2024-3-" + std::to_string(d), {1, 2, 3}, false});
}

void Unload() {
    MySceneManager::GetDefault()->Clear({});
    MyBattlePassHelper::ResetForTests();
    MyChallengesHelper::ResetForTests();
    GameData::ResetForTests();
    mx::platform::Services::Reset();
}

BattlePassScene* OpenPass(benchapp::BenchApp& bench) {
    auto* pass = MySceneManager::GetDefault()->Popup<BattlePassScene>(MyBattlePassHelper::kScene, {}, {}, {}, 0.8f);
    if (!pass) return nullptr;
    pass->StartBattlePass(nullptr, MyBattlePassHelper::GetConfig(), MyBattlePassHelper::Data(), {}, {});
    for (int frame = 0; frame < 20 && !pass->Ready(); ++frame) bench.app->Step(1);
    return pass->Ready() ? pass : nullptr;
}

// From the popup to a built ladder taking taps: the twelve items with their icons, the bar,
// the prize panel (a few frames; the prize fish loads later and is not waited for).
void BM_BattlePassBuilt(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    for (auto _ : state) {
        if (!OpenPass(bench)) {
            state.SkipWithError("the pass did not build");
            break;
        }
        state.PauseTiming();
        MySceneManager::GetDefault()->Clear({});
        bench.app->Step(1);
        state.ResumeTiming();
    }
    Unload();
}
BENCHMARK(BM_BattlePassBuilt)->Unit(benchmark::kMillisecond);

void BM_BattlePassIdleFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    if (!OpenPass(bench)) {
        state.SkipWithError("the pass did not build");
        return;
    }
    bench.app->StepSeconds(2);
    benchapp::MeasureFrames(state, *bench.app);
    Unload();
}
BENCHMARK(BM_BattlePassIdleFrame)->Unit(benchmark::kMicrosecond);

ChallengesScene* OpenCalendar(benchapp::BenchApp& bench) {
    auto* calendar =
        MySceneManager::GetDefault()->Popup<ChallengesScene>(MyChallengesHelper::kScene, {}, {}, {}, 0.8f);
    if (!calendar) return nullptr;
    calendar->StartChallenges(MyChallengesHelper::reward_coins, mx::DateTime::FromCivil(2024, 3, 20), {});
    bench.app->Step(2);
    return calendar;
}

// One month redrawn (its cells made anew) and the frame that sweeps the old ones.
void BM_CalendarMonthDrawn(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    ChallengesScene* calendar = OpenCalendar(bench);
    if (!calendar) {
        state.SkipWithError("no calendar");
        return;
    }
    const std::vector<mx::DateTime> months{mx::DateTime::FromCivil(2024, 3, 1)};
    for (auto _ : state) {
        calendar->UpdateMonthUI(MyChallengesHelper::reward_coins, months, 0);
        bench.app->Step(1);
    }
    Unload();
}
BENCHMARK(BM_CalendarMonthDrawn)->Unit(benchmark::kMillisecond);

void BM_CalendarFrameWithRings(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    if (!OpenCalendar(bench)) {
        state.SkipWithError("no calendar");
        return;
    }
    bench.app->StepSeconds(1.5);
    benchapp::MeasureFrames(state, *bench.app);
    Unload();
}
BENCHMARK(BM_CalendarFrameWithRings)->Unit(benchmark::kMicrosecond);

}  // namespace
