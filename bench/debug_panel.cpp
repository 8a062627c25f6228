// The developer panel: its log viewer holding 2,000 entries under a filter while 50 new lines
// arrive each frame (the ring read, the book filtered, the list resized and its rows in sight
// bound), and a hub frame with the panel made and closed.

#include <benchmark/benchmark.h>

#include "GameBenchApp.hpp"
#include "debug/DebugHelper.hpp"
#include "engine/Log.hpp"

namespace {

const char* kPlayer = R"({"play_install_ticks": 638700000000000000, "play_number": 14, "play_level_tutorial": true,
  "challenge_tutorial": true, "not_played_battle_pass": true, "player_level": 2,
  "booster_configs": [{"booster": "booster_coins", "number": 500}]})";

DebugHelper* OpenPanel(benchapp::GameApp& bench) {
    if (!bench.RunToHub()) return nullptr;
    DebugHelper::Initialized();
    for (int i = 0; i < 600 && !DebugHelper::debug_helper(); ++i) bench.app->Step(1);
    bench.app->Step(2);
    return DebugHelper::debug_helper();
}

void BM_LogViewerFrame(benchmark::State& state) {
    mx::log::SetConsole(false);
    benchapp::GameApp bench(kPlayer);
    DebugHelper* panel = OpenPanel(bench);
    if (!panel) {
        state.SkipWithError("no panel");
        return;
    }
    panel->node()->Find("LogView")->SetActive(true);
    panel->Book().SetLevel(0);
    panel->Book().SetFilter("[Bench]");
    for (int i = 0; i < 2000; ++i) mx::log::Warning("[Bench] filler line");
    bench.app->Step(1);
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            mx::log::Info(n % 3 ? "[Bench] a new line" : "[Other] not shown");
            ++n;
        }
        bench.app->Step(1);
    }
    DebugHelper::ResetForTests();
}
BENCHMARK(BM_LogViewerFrame)->Unit(benchmark::kMicrosecond);

void BM_HubFrameWithPanel(benchmark::State& state) {
    mx::log::SetConsole(false);
    benchapp::GameApp bench(kPlayer);
    if (!OpenPanel(bench)) {
        state.SkipWithError("no panel");
        return;
    }
    for (auto _ : state) bench.app->Step(1);
    DebugHelper::ResetForTests();
}
BENCHMARK(BM_HubFrameWithPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
