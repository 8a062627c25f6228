// The treasure box's reward screen 3.5 s in (the chest open with its effect, three coin
// slots floating) and the puzzle screen mid-piece: one frame each (update, tweens, particles
// and the draw list to no target).

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "FrameMeasure.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/UiSystem.hpp"
#include "events/season/PuzzleData.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/PuzzleScene.hpp"
#include "events/season/TreasureBoxHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "platform/Services.hpp"

namespace {

// Builds a known game state for two screen benchmarks and takes it down again after a measured
// run. Load sets the data folder, types and bundles, switches the platform services to scripted
// ones, and then loads the event tables and treasure box data. Each benchmark opens its popup,
// starts it, steps the app to a chosen moment, and hands over to MeasureFrames. Both share the
// global GameData and scene manager, so Unload must follow before another benchmark loads.
void Load() {
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    mx::platform::Services::UseScripted();
    TreasureBoxHelper::LoadTables();
    PuzzleHelper::LoadTables();
    GameData& data = GameData::Get();
    TreasureBoxHelper::UpdateData();
    // Written after UpdateData, so this is the value that stands when the screen opens.
    data.treasure_box_level_star = 5;
}

void Unload() {
    // Scenes go first, while the helpers and game data they were started with still exist; the
    // puzzle screen, for one, was handed PuzzleHelper::Data().
    MySceneManager::GetDefault()->Clear({});
    TreasureBoxHelper::ResetForTests();
    PuzzleHelper::ResetForTests();
    GameData::ResetForTests();
    mx::platform::Services::Reset();
}

void BM_TreasureBoxRewardFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    auto* screen = MySceneManager::GetDefault()->Popup<BaseScene>(TreasureBoxHelper::kRewardScreen,
                                                                  &SceneEffects::ColorFadeInEffect, {}, {}, 0.8f);
    if (!screen) {
        state.SkipWithError("no reward screen");
        return;
    }
    // The routine runs on the reward screen itself and advances only as the app steps, so the 3.5
    // s below are what carry it to the open chest.
    screen->StartRoutine(TreasureBoxHelper::StartTreasureBoxRewardRunning(TreasureBoxHelper::GetTreasureBoxConfig(0),
                                                                          0, screen, {}));
    bench.app->StepSeconds(3.5);
    benchapp::MeasureFrames(state, *bench.app);
    Unload();
}
BENCHMARK(BM_TreasureBoxRewardFrame)->Unit(benchmark::kMicrosecond);

void BM_PuzzleMidPieceFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    PuzzleData& round = GameData::Get().puzzle_data.emplace();
    round.puzzle_start = true;
    // The round is begun with a limit three days ahead, and the fields below are set afterwards so
    // that beginning it cannot overwrite them.
    round.NextRound(MySystemHelper::Now().AddDays(3).Ticks());
    round.play_tutorial = true;
    round.reward_numbers = {1, 5};
    // The two lists share no number and together cover 1 to 6.
    round.next_reward_numbers = {2, 3, 4, 6};
    auto* puzzle = MySceneManager::GetDefault()->Popup<PuzzleScene>(PuzzleHelper::kScene, {}, {}, {}, 0.8f);
    if (!puzzle || !PuzzleHelper::Data()) {
        state.SkipWithError("no puzzle screen");
        return;
    }
    puzzle->StartPuzzle(PuzzleHelper::puzzle_config, PuzzleHelper::Data(), {});
    bench.app->StepSeconds(0.8);  // the second piece flying in
    benchapp::MeasureFrames(state, *bench.app);
    Unload();
}
BENCHMARK(BM_PuzzleMidPieceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
