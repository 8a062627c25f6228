// Per-frame cost of the play screen in the headless app: a settled deal left idle, a
// 12-card run dragged with the pointer moving every frame, one hit test, and the deal
// animation from start to playable. Arg 0: no rasterising (update, tweens, hit-testing, and the draw list
// built with no renderer to submit to); arg 1: software rasterising at 540x960. Heap
// allocations per frame are reported beside the time (targets: none idle, 2 dragging).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "AllocationCounter.hpp"
#include "BenchApp.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/PlayScene.hpp"

namespace {

std::string Fixture(const char* name) {
    std::ifstream in(std::filesystem::path(MX_SOURCE_DIR) / "tests/board/view/fixtures" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Host : benchapp::BenchApp {
    PlayScene* scene = nullptr;
    SolitaireBoard* board = nullptr;

    explicit Host(bool draw) : BenchApp(draw) {
        GameTypes::Register();
        // Bundles stay loaded for the whole process; later hosts find them there.
        mx::AssetBundles::LoadFolder(MX_DATA_DIR);
        GameData::Get().fast_mode_setting = false;
        scene = MySceneManager::GetDefault()->Navigation<PlayScene>("play_scene.prefab");
        board = scene ? scene->GetBoard() : nullptr;
        app->Step(1);
    }
    // One frame; without a renderer the draw list is still built, as a drawn frame would.
    void Frame() {
        app->Step(1);
        if (!app->Renderer()) mx::UiSystem::Render(nullptr);
    }
    bool Start(const char* fixture) {
        auto start = SolitaireStart::FromJson(Fixture(fixture));
        if (!board || !start) return false;
        board->StartBoard(scene, *start, {});
        app->Step(1);
        return true;
    }
};

void BM_DragRun(benchmark::State& state) {
    Host host(state.range(0) != 0);
    if (!host.Start("run12.json")) {
        state.SkipWithError("no board");
        return;
    }
    host.app->StepSeconds(1.0);
    mx::Vec2 lo, hi;
    mx::UiSystem::ScreenRect(host.board->Poker(13)->node(), lo, hi);
    const mx::Vec2 from{(lo.x + hi.x) / 2, hi.y - 15};
    host.app->Input().Press(from);
    host.app->Step(1);
    for (int k = 1; k <= 6; ++k) {
        host.app->Input().MoveTo(from + mx::Vec2{5.f * k, -5.f * k});
        host.app->Step(1);
    }
    if (!host.board->Dragging()) {
        state.SkipWithError("the run was not picked up");
        return;
    }
    int i = 0;
    const long before = benchalloc::Allocations();
    for (auto _ : state) {
        const float t = static_cast<float>(i++ % 120) / 120.f;
        host.app->Input().MoveTo(from + mx::Vec2{300 * t, -400 * t});
        host.Frame();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::Allocations() - before) / static_cast<double>(state.iterations());
    if (!host.board->Dragging()) state.SkipWithError("the run was not dragged");
    host.app->Input().Release();
    host.app->Step(2);
}
BENCHMARK(BM_DragRun)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A dealt board with nothing moving: the idle frame of the play screen.
void BM_Idle(benchmark::State& state) {
    Host host(state.range(0) != 0);
    if (!host.Start("run12.json")) {
        state.SkipWithError("no board");
        return;
    }
    // No idle hint: it is a sequence of its own every few seconds, not the idle frame.
    const bool hint = GameData::Get().auto_hint_setting;
    GameData::Get().auto_hint_setting = false;
    host.board->auto_hint_system->StopAutoHint();
    host.app->StepSeconds(2.0);
    for (int k = 0; k < 10; ++k) host.Frame();
    const long before = benchalloc::Allocations();
    for (auto _ : state) host.Frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::Allocations() - before) / static_cast<double>(state.iterations());
    GameData::Get().auto_hint_setting = hint;
}
BENCHMARK(BM_Idle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One hit test on the settled play screen, as each pointer move makes, over a card of the
// run and over the empty felt (every graphic is tried before nothing is found).
void BM_Raycast(benchmark::State& state) {
    Host host(false);
    if (!host.Start("run12.json")) {
        state.SkipWithError("no board");
        return;
    }
    host.app->StepSeconds(2.0);
    host.Frame();
    mx::Vec2 at{540, 30};
    if (state.range(0) == 0) {
        mx::Vec2 lo, hi;
        mx::UiSystem::ScreenRect(host.board->Poker(13)->node(), lo, hi);
        at = {(lo.x + hi.x) / 2, hi.y - 15};
    }
    const long before = benchalloc::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(mx::UiSystem::Raycast(at));
    state.counters["allocs_per_hit"] =
        static_cast<double>(benchalloc::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DealAnimation(benchmark::State& state) {
    Host host(state.range(0) != 0);
    if (!host.Start("fresh_deal.json")) {
        state.SkipWithError("no board");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        if (host.board->Available()) {
            state.PauseTiming();
            host.Start("fresh_deal.json");
            state.ResumeTiming();
        }
        host.Frame();
        ++frames;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_DealAnimation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
