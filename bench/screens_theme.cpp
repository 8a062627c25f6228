// The theme screen on its win-animations tab with the preview flying 52 cards: one frame's
// update, tweens and draw submission (to no target).

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "FrameMeasure.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/PlatformHelper.hpp"
#include "screens/ThemeHelper.hpp"
#include "screens/ThemeScene.hpp"

namespace {

void BM_ThemeScreenFrameWithPreview(benchmark::State& state) {
    benchapp::BenchApp bench;
    GameTypes::Register();
    mx::ShippedData::SetDir(MX_DATA_DIR);
    mx::AssetBundles::LoadFolder(mx::ShippedData::Dir());
    // The second folder holds the bundles for the running platform, next to the shipped data
    // folder rather than inside it.
    mx::AssetBundles::LoadFolder(std::filesystem::path(MX_DATA_DIR) / ".." / "content" / "1.0" /
                                 PlatformHelper::GetBundleRootPath());
    ThemeHelper::LoadTables();
    ThemeHelper::ApplyDefaults();
    ThemeHelper::ViewThemeScene({});
    bench.app->StepSeconds(1);
    // The scene is looked up by type after a second of frames, because the call that opens it is
    // not asked for a result here.
    auto* scene = mx::Scene::FindObjectOfType<ThemeScene>();
    if (!scene) {
        state.SkipWithError("no theme screen");
        return;
    }
    // Runs the tab button's own click handler, as a tap would. If the tab is not found nothing
    // switches, and the card count below decides whether to go on.
    if (auto* tab = scene->node()->Find(ThemeScene::kAnimationTab))
        tab->GetComponent<mx::Button>()->onClick.Invoke();
    bench.app->StepSeconds(2);
    // Fewer cards would make the frames cheaper and the figure misleading, so anything but the
    // full 52 skips the measurement.
    if (scene->PreviewCards() != 52) {
        state.SkipWithError("the preview has no cards");
        return;
    }
    benchapp::MeasureFrames(state, *bench.app);
}
BENCHMARK(BM_ThemeScreenFrameWithPreview)->Unit(benchmark::kMicrosecond);

}  // namespace
