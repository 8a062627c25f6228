// Five fish fireworks alive together: each frame simulates every system one 1/60 s step
// and builds the draw list (meshes, vertices, batches) to a null target. The systems are
// kept looping so the particle count stays at its busy level however long the run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchApp.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/particles/ParticleComponents.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/ParticleSystemHelper.hpp"

namespace {

void BM_FiveFireworks(benchmark::State& state) {
    benchapp::BenchApp b;
    mx::RegisterParticleComponents();
    auto common = mx::AssetBundles::LoadFromFile(std::filesystem::path(MX_DATA_DIR) / "common.assetbundle");
    if (!common) {
        state.SkipWithError("the build packs the common bundle");
        return;
    }
    mx::Node* screen = mx::Node::Create("screen");
    screen->AddComponent<mx::Canvas>();
    std::vector<mx::ParticleSystem*> systems;
    for (int i = 1; i <= 5; ++i) {
        mx::Node* fx = ParticleSystemHelper::DontDestroyInstantiate(
            "Firework_Fish_" + std::to_string(i) + ".prefab", screen, 32767);
        if (!fx) continue;
        fx->scale = {100, 100, 1};
        for (auto* ps : fx->GetComponentsInChildren<mx::ParticleSystem>()) {
            ps->looping = true;
            systems.push_back(ps);
        }
    }
    for (int f = 0; f < 30; ++f)
        for (auto* ps : systems) ps->Simulate(1.f / 60);
    std::size_t particles = 0;
    for (auto _ : state) {
        particles = 0;
        for (auto* ps : systems) {
            ps->Simulate(1.f / 60);
            particles += ps->Particles().size();
        }
        mx::UiSystem::Render(nullptr);
    }
    state.counters["particles"] = static_cast<double>(particles);
    mx::AssetBundles::Unload(common, true);
}
BENCHMARK(BM_FiveFireworks)->Unit(benchmark::kMicrosecond);

}  // namespace
