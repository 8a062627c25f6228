// The play screen as the game flow opens it: a mid-game frame with the button bar in and
// the clock running (update and draw list, no rasterising), and the pause dialog opened and
// closed 100 times, with the heap bytes still held after the first cycle and after the
// last (a cycle that keeps memory grows them).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AllocationCounter.hpp"
#include "BenchApp.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MySceneManager.hpp"
#include "platform/Services.hpp"
#include "screens/PauseScene.hpp"
#include "screens/PlayScene.hpp"

namespace {

std::string Fixture(const char* name) {
    std::ifstream in(std::filesystem::path(MX_SOURCE_DIR) / "tests/board/view/fixtures" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Press(mx::Node* root, std::string_view path) {
    mx::Node* n = root ? root->Find(path) : nullptr;
    auto* b = n ? n->GetComponent<mx::Button>() : nullptr;
    if (!b) return false;
    b->onClick.Invoke();
    return true;
}

// A deal in play on the play screen, a few cards drawn, the bar in and the idle hint off.
struct Host : benchapp::BenchApp {
    PlayScene* scene = nullptr;
    SolitaireBoard* board = nullptr;

    Host() {
        mx::platform::Services::UseScripted();
        GameTypes::Register();
        mx::AssetBundles::LoadFolder(MX_DATA_DIR);
        GameData& data = GameData::Get();
        data.fast_mode_setting = false;
        data.auto_hint_setting = false;
        data.play_level_tutorial = true;
        data.play_number = 10;
        scene = MySceneManager::GetDefault()->Navigation<PlayScene>("play_scene.prefab");
        auto start = SolitaireStart::FromJson(Fixture("fresh_deal.json"));
        if (!scene || !start) return;
        scene->StartPlay(*start, {}, {});
        board = scene->GetBoard();
        app->StepSeconds(4.0);
        if (!board || !board->Available()) return;
        for (int i = 0; i < 3; ++i) {
            board->OnStockClick();
            app->StepSeconds(0.3);
        }
        board->auto_hint_system->StopAutoHint();
        app->StepSeconds(1.0);
    }
    bool Ready() const {
        mx::Node* bar = board ? board->ButtonBar() : nullptr;
        return bar && bar->ActiveInHierarchy() && board->game()->timing_system().timing_running;
    }
    void Frame() {
        app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
};

void BM_PlayScreenMidGameFrame(benchmark::State& state) {
    Host host;
    if (!host.Ready()) {
        state.SkipWithError("no deal in play with the bar in and the clock running");
        return;
    }
    for (int k = 0; k < 10; ++k) host.Frame();
    const long before = benchalloc::Allocations();
    for (auto _ : state) host.Frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::Allocations() - before) / static_cast<double>(state.iterations());
    if (!host.Ready()) state.SkipWithError("the clock stopped");
}
BENCHMARK(BM_PlayScreenMidGameFrame)->Unit(benchmark::kMicrosecond);

// One cycle: pause tapped, the dialog open, its close tapped, the dialog gone.
bool PauseCycle(Host& host) {
    if (!Press(host.board->node(), PlayScene::kPausePath)) return false;
    host.app->StepSeconds(0.6);
    BaseScene* pause = MySceneManager::GetDefault()->GetTopScene();
    if (!dynamic_cast<PauseScene*>(pause)) return false;
    if (!Press(pause->node(), PauseScene::kClosePath)) return false;
    host.app->StepSeconds(0.6);
    host.app->Step(2);  // destroyed at the end of a frame
    return !dynamic_cast<PauseScene*>(MySceneManager::GetDefault()->GetTopScene());
}

void BM_PauseOpenAndClose100(benchmark::State& state) {
    Host host;
    if (!host.Ready()) {
        state.SkipWithError("no deal in play");
        return;
    }
    long long first = 0, last = 0;
    for (auto _ : state) {
        for (int cycle = 0; cycle < 100; ++cycle) {
            if (!PauseCycle(host)) {
                state.SkipWithError("the pause dialog did not open and close");
                return;
            }
            if (cycle == 0) first = benchalloc::LiveBytes();
        }
        last = benchalloc::LiveBytes();
    }
    state.counters["live_bytes_after_first"] = static_cast<double>(first);
    state.counters["live_bytes_after_last"] = static_cast<double>(last);
    state.counters["growth_bytes"] = static_cast<double>(last - first);
}
BENCHMARK(BM_PauseOpenAndClose100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
