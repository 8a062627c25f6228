// The live aquarium: the hub's frame (update and draw list) over the Coral Reef with ten
// fish swimming, its bubbles and sun rays, beside the same on a low-tier phone (five still
// pictures of fish, no effects); the resident memory at the hub with the aquarium loaded;
// and one fish posed and meshed for a frame.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameBenchApp.hpp"
#include "aquarium/MoveFish.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/LoaderHelper.hpp"

namespace {

std::string CoralReefWithTenFish() {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/records/aquarium_001_fish.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int SwimmingFish() {
    int count = 0;
    if (mx::Node* background = mx::Scene::Find("aquarium_background(Clone)/main_canvas/background"))
        for (std::size_t i = 0; i < background->ChildCount(); ++i)
            count += background->GetChild(i)->GetComponent<MoveFish>() != nullptr;
    return count;
}

void HubFrame(benchmark::State& state, int memory_mb) {
    benchapp::GameApp game(CoralReefWithTenFish(), memory_mb);
    if (!game.RunToHub()) {
        state.SkipWithError("the hub did not open");
        return;
    }
    game.app->StepSeconds(16);  // one fish every 1.4 s: the tank is full by now
    for (auto _ : state) {
        game.app->Step(1);
        mx::UiSystem::Render(nullptr);  // the draw list, as a drawn frame would build it
    }
    state.counters["fish"] = SwimmingFish();
    state.counters["items"] = static_cast<double>(mx::UiSystem::LastItemCount());
    state.counters["resident_MB"] = benchapp::ResidentMegabytes();
}

void BM_HubFrameOverTheCoralReef(benchmark::State& state) {
    HubFrame(state, 8192);
}
BENCHMARK(BM_HubFrameOverTheCoralReef)->Unit(benchmark::kMicrosecond);

void BM_HubFrameOverTheCoralReefLowTier(benchmark::State& state) {
    HubFrame(state, 2048);
}
BENCHMARK(BM_HubFrameOverTheCoralReefLowTier)->Unit(benchmark::kMicrosecond);

void BM_PoseAndMeshOneFish(benchmark::State& state) {
    benchapp::BenchApp bench;
    GameTypes::Register();
    mx::AssetBundles::LoadFromFile(std::string(MX_DATA_DIR) + "/fish_1.assetbundle");
    auto model =
        LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{"fish_1.assetbundle"}, "1.prefab");
    mx::SkeletalGraphic* art = nullptr;
    if (model) art = model->Instantiate(nullptr)->GetComponentInChildren<mx::SkeletalGraphic>();
    if (!art) {
        state.SkipWithError("no fish 1");
        return;
    }
    art->SetAnimation(0, "youdong1", true);
    std::size_t vertices = 0;
    for (auto _ : state) {
        art->Step(1.0 / 60);
        vertices = art->GetMesh().vertices.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["bones"] = static_cast<double>(art->Data()->Bones().size());
    state.counters["vertices"] = static_cast<double>(vertices);
    mx::AssetBundles::UnloadAll(true);
}
BENCHMARK(BM_PoseAndMeshOneFish)->Unit(benchmark::kMicrosecond);

}  // namespace
