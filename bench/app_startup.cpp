// Start-up and the hub, headless on the shipped content with the scripted phone services
// (they answer at once, so the start-up ad and the other policy waits cost nothing): the
// wall time from the splash to the hub of a returning player, beside the time of loading
// the shipped bundles alone; a hub frame (update and draw list) with the play button's
// bob, the icon pulse and the magic countdown running; and the resident memory at the hub.

#include <benchmark/benchmark.h>

#include <memory>

#include "GameBenchApp.hpp"
#include "app/GameData.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/MySystemHelper.hpp"

namespace {

// Won deals, coins and shells, and a magic charge recharging.
const char* kReturningPlayer = R"({
  "play_number": 14, "play_level_tutorial": true, "player_level": 2,
  "booster_configs": [{"booster": "booster_coins", "number": 1250}, {"booster": "booster_shell", "number": 5}],
  "polymeric_solitaire_results": [{"type": 0, "play_count": 12}, {"type": 1, "play_count": 12},
                                  {"type": 2, "play_count": 0}],
  "magic_data": {"number": 1, "last_time": 0}
})";

void SetRecharging(GameData& record) {
    if (record.magic_data) record.magic_data->last_time = MySystemHelper::Now().AddSeconds(-60).Ticks();
}

using benchapp::ForgetProcess;
using benchapp::Hub;
using benchapp::ResidentMegabytes;

// A returning player's run, from the splash to the hub.
struct GameApp : benchapp::GameApp {
    GameApp() : benchapp::GameApp(kReturningPlayer, 8192, &SetRecharging) {}
};

void BM_StartupToHub(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameApp>();
        state.ResumeTiming();
        if (!game->RunToHub()) {
            state.SkipWithError("the hub did not open");
            return;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToHub)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bundles the start-up loads, on their own.
void BM_LoadShippedBundles(benchmark::State& state) {
    benchapp::BenchApp host;
    mx::ShippedData::SetDir(MX_DATA_DIR);
    for (auto _ : state) {
        mx::AssetBundles::UnloadAll(true);
        for (const char* b : {"local.assetbundle", "config.assetbundle", "common.assetbundle",
                              "poker_backgrounds_001.assetbundle", "poker_fronts_012.assetbundle",
                              "lucky_card.assetbundle", "save_fish.assetbundle"})
            AssetbundleHelper::LoadBundleNow(b);
    }
    mx::AssetBundles::UnloadAll(true);
}
BENCHMARK(BM_LoadShippedBundles)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HubFrame(benchmark::State& state) {
    GameApp game;
    if (!game.RunToHub()) {
        state.SkipWithError("the hub did not open");
        return;
    }
    game.app->StepSeconds(3);  // the entrance is over; the bob, the pulse and the countdown run
    for (auto _ : state) {
        game.app->Step(1);
        mx::UiSystem::Render(nullptr);  // the draw list, as a drawn frame would build it
    }
    state.counters["resident_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
