// A frame of the coin store while its items grow in, and of the shell store with its
// fish loading (update, layout and the draw list to no target).

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "FrameMeasure.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "platform/Services.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/ShellStoreScene.hpp"
#include "screens/StoreHelper.hpp"
#include "services/PurchasingHelper.hpp"

namespace {

void Load() {
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    mx::platform::Services::UseScripted();
}

// Frames of the coin store's first half second, the offers and packs growing in; a new
// store each time the pop-in has run its course (not timed).
void BM_CoinStorePopInFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    StoreHelper::StartInitialized();
    PurchasingHelper::Get()->StartInitialized();
    bench.app->Step(2);
    const int frames_per_opening = 24;  // 0.4 s: every item is still growing or just grown
    int frame = frames_per_opening;
    std::size_t items = 0;
    for (auto _ : state) {
        if (frame == frames_per_opening) {
            state.PauseTiming();
            MySceneManager::GetDefault()->Clear({});
            bench.app->Step(1);
            StoreHelper::ShowStore();
            frame = 0;
            state.ResumeTiming();
        }
        bench.app->Step(1);
        mx::UiSystem::Render(nullptr);
        items = mx::UiSystem::LastItemCount();
        ++frame;
    }
    state.counters["items"] = static_cast<double>(items);
    MySceneManager::GetDefault()->Clear({});
    StoreHelper::ResetForTests();
    GameData::ResetForTests();
    mx::platform::Services::Reset();
}
BENCHMARK(BM_CoinStorePopInFrame)->Unit(benchmark::kMicrosecond);

void BM_ShellStoreFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    Load();
    MyAquariumHelper::LoadTables();
    BoosterHelper::RecordBooster(BoosterHelper::kShell, 40, 1, true);
    auto* store = MySceneManager::GetDefault()->Popup<ShellStoreScene>(ShellStoreScene::kTemplate,
                                                                       &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (!store) {
        state.SkipWithError("the shell store did not open");
        return;
    }
    store->StartShellStore({});
    bench.app->StepSeconds(1);  // past its opening; the loading marks turn
    benchapp::MeasureFrames(state, *bench.app);
    MySceneManager::GetDefault()->Clear({});
    MyAquariumHelper::ResetForTests();
    GameData::ResetForTests();
    BoosterHelper::ResetForTests();
    mx::platform::Services::Reset();
}
BENCHMARK(BM_ShellStoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
