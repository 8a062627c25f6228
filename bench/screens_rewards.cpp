// The won-deal gate every feature reads, a frame of the open rewards popup (its glows
// turning; update, layout and the draw list to no target) and the mesh of a tutorial hole
// that changes every frame.

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "FrameMeasure.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/HoleMask.hpp"
#include "engine/ui/UiSystem.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/StatisticsHelper.hpp"

namespace {

// The deals are recorded before the timed loop, so only the read of the won-deal count is
// measured.
void BM_PlayWinNumber(benchmark::State& state) {
    benchapp::BenchApp bench;
    // Twelve deals with differing values; the second field is true for i = 0, 3, 6 and 9.
    for (int i = 0; i < 12; ++i)
        StatisticsHelper::LevelCompleted({i, i % 3 == 0, true, 90, 200 + i, 1000 * i});
    for (auto _ : state) benchmark::DoNotOptimize(StatisticsHelper::PlayWinNumber());
    // The player record is global, so it is dropped here to keep this run's changes out of the
    // next benchmark.
    GameData::ResetForTests();
}
BENCHMARK(BM_PlayWinNumber)->Unit(benchmark::kNanosecond);

void BM_RewardsPopupFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    // Granting two reward lines is what opens the popup. A false result skips the benchmark, since
    // frames without the popup would measure something else.
    if (!MyDirtyHelper::CollectBoosters({{"booster_coins", 100}, {"booster_shell", 5}}, nullptr)) {
        state.SkipWithError("the rewards popup did not open");
        return;
    }
    bench.app->StepSeconds(1);  // past its opening
    benchapp::MeasureFrames(state, *bench.app);
    GameData::ResetForTests();
}
BENCHMARK(BM_RewardsPopupFrame)->Unit(benchmark::kMicrosecond);

void BM_AnimatingHoleMesh(benchmark::State& state) {
    benchapp::BenchApp bench;
    mx::Node* canvas = mx::Node::Create("canvas");
    canvas->AddComponent<mx::Canvas>();
    mx::Node* n = mx::Node::Create("mask", canvas);
    n->size = {1080, 1920};
    auto* mask = n->AddComponent<mx::HoleMask>();
    // Argument 0 measures the rectangle and 1 the circle; the label set at the end follows the
    // same test.
    mask->SetShape(state.range(0) ? mx::HoleShape::Circle : mx::HoleShape::Rectangle);
    mask->SetCenter({120, -300});
    float t = 0;
    for (auto _ : state) {
        t += 1;
        // Both sizes move on from one pass to the next, so the mesh asked for differs from the
        // last one: pass 1 sets 101 and 181, pass 799 sets 899 and 979, and pass 800 wraps round
        // to 100 and 180.
        mask->SetSilder(100 + static_cast<float>(static_cast<int>(t) % 800));
        mask->SetWidth(180 + static_cast<float>(static_cast<int>(t) % 800));
        benchmark::DoNotOptimize(mask->GetMesh().vertices.data());
    }
    state.SetLabel(state.range(0) ? "circle" : "rectangle");
}
BENCHMARK(BM_AnimatingHoleMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
