// The capsule machine and the endless treasure: a stock's refresh on the shipped catalogue,
// one fixed physics step of seven balls in the globe, a frame of the machine mid-spin with
// seven balls, and a frame of the treasure while a claim's icons fly in.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "FrameMeasure.hpp"
#include "GameBenchApp.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Random.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsSpace2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/EndlessTreasureScene.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/GashaponScene.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/MySceneManager.hpp"

namespace {

// Sets up a scene once outside the timed loop, then times one repeated operation: a helper call, a
// bare physics step or a whole frame. Three of the benchmarks start a game from the saved player
// below and must reach the hub before they touch helpers or popups, while the physics one builds
// its own small node tree. Both popup benchmarks load their bundle first, open the scene, start
// it, and step the app until the moment worth measuring. Aquarium data and the random generator
// are shared global state, so they are set just before use.
const char* kPlayer = R"({
  "play_install_ticks": 638700000000000000,
  "play_number": 14,
  "play_level_tutorial": true,
  "player_level": 2,
  "booster_configs": [{"booster": "booster_coins", "number": 100000}, {"booster": "booster_shell", "number": 5}],
  "shellstore_data": {"play_tutorial": true},
  "gashapon_data": {"play_tutorial": true, "start": true},
  "polymeric_solitaire_results": [{"type": 0, "play_count": 12}, {"type": 1, "play_count": 12},
                                  {"type": 2, "play_count": 0}]
})";

template <class T>
T* Open() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
}

void BM_GashaponRefresh(benchmark::State& state) {
    benchapp::GameApp game(kPlayer);
    if (!game.RunToHub()) {
        state.SkipWithError("no hub");
        return;
    }
    // A fixed seed makes the series of refreshes repeat from run to run, so timings can be
    // compared.
    mx::Random::Seed(28);
    MyAquariumHelper::GetAquariumData().gashapon_first = true;
    for (auto _ : state) GashaponHelper::Refresh("aquarium_001");
    // Read after the loop, so it reports the list left by the last refresh, not a total over the
    // iterations.
    state.counters["capsules"] = static_cast<double>(MyAquariumHelper::GetAquariumData().gashapon_fishes.size());
}
BENCHMARK(BM_GashaponRefresh)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepSevenBalls(benchmark::State& state) {
    benchapp::BenchApp bench;
    mx::Node* root = mx::Node::Create("machine");
    auto* space = root->AddComponent<mx::PhysicsSpace2D>();
    auto* edge = mx::Node::Create("BigCollider", root)->AddComponent<mx::EdgeCollider2D>();
    std::vector<mx::Vec2> points;
    // The globe's wall is 120 points, 3 degrees apart, on a circle of radius 400 centred at (0,
    // 30). For example, i = 30 gives 90 degrees and the point (0, 430).
    for (int i = 0; i < 120; ++i) {
        const float rad = static_cast<float>(i * 3) * std::numbers::pi_v<float> / 180.f;
        points.push_back({400 * std::cos(rad), 30 + 400 * std::sin(rad)});
    }
    edge->SetPoints(points);
    mx::Node* balls = mx::Node::Create("balls", root);
    balls->position = {100, 60, 0};
    for (int k = 0; k < 7; ++k) {
        mx::Node* ball = mx::Node::Create("ball", balls);
        // Places three balls in an upper row (x = 200, 0, -200 at y = 50) and four in a lower one
        // (x = 200, 0, -200, -400 at y = -150). Neighbours are 200 apart, more than the 140 of a
        // ball's diameter, so none overlap at the start. With the parent's offset of (100, 60) the
        // last ball sits at (-300, -90), about 323 from the globe's centre; its radius of 70
        // brings that to 393, just within the wall.
        ball->position = mx::Vec3{(k < 3 ? 200.f : 800.f) - 200.f * static_cast<float>(k), k < 3 ? 50.f : -150.f, 0};
        ball->AddComponent<mx::Rigidbody2D>()->mass = 3;
        ball->AddComponent<mx::CircleCollider2D>()->SetRadius(70);
    }
    bench.app->Step(2);
    int shake = 0;
    for (auto _ : state) {
        // Kept moving, as in the spin, so the world never sleeps.
        if (++shake % 60 == 0) balls->GetChild(0)->GetComponent<mx::Rigidbody2D>()->SetVelocity({800, 900});
        // Steps the space directly rather than the app, so the time holds no layout, tweens or
        // drawing.
        space->Step();
    }
}
BENCHMARK(BM_PhysicsStepSevenBalls)->Unit(benchmark::kMicrosecond);

void BM_GashaponMidSpinFrame(benchmark::State& state) {
    benchapp::GameApp game(kPlayer);
    if (!game.RunToHub()) {
        state.SkipWithError("no hub");
        return;
    }
    AssetbundleHelper::LoadBundleNow(std::string(GashaponHelper::kAssetBundle));
    // Seven capsules in the globe.
    auto* machine = MySceneManager::GetDefault()->Popup<GashaponScene>(GashaponHelper::kScene, {}, {}, {}, 0.8f);
    if (!machine) {
        state.SkipWithError("no machine");
        return;
    }
    // The count must be set before Refresh fills the capsule list, and that list must exist before
    // CreateGashaBall builds the balls.
    GashaponHelper::Config.num = 7;
    MyAquariumHelper::GetAquariumData().gashapon_first = true;
    machine->StartGashapon({});
    GashaponHelper::Refresh("aquarium_001");
    machine->CreateGashaBall();
    game.app->StepSeconds(1.5);
    machine->StartGachaMachine();
    game.app->StepSeconds(2.5);  // the bars are away and the balls circle
    state.counters["balls"] = static_cast<double>(machine->sortgacha.size());
    benchapp::MeasureFrames(state, *game.app);
}
// The count is fixed at 60 because the library would otherwise pick it by elapsed time, and a long
// run could go on past the spin.
BENCHMARK(BM_GashaponMidSpinFrame)->Unit(benchmark::kMicrosecond)->Iterations(60);

void BM_TreasureFlyInFrame(benchmark::State& state) {
    benchapp::GameApp game(kPlayer);
    if (!game.RunToHub()) {
        state.SkipWithError("no hub");
        return;
    }
    game.app->StepSeconds(2);
    AssetbundleHelper::LoadBundleNow(std::string(EndlessTreasureHelper::kAssetBundle));
    auto* scene = MySceneManager::GetDefault()->Popup<EndlessTreasureScene>("endless_treasure_scene.prefab", {}, {},
                                                                            {}, 0.8f);
    if (!scene || !GameData::Get().endless_treasure_data) {
        state.SkipWithError("no treasure");
        return;
    }
    scene->StartEndlessTreasureScene(EndlessTreasureHelper::endless_treasure_config, {});
    game.app->StepSeconds(1);
    int frames = 0;
    // One draw before the loop keeps the cost of the screen's first draw out of the measured
    // frames.
    mx::UiSystem::Render(nullptr);
    for (auto _ : state) {
        // A claim every 3.5 s keeps icons in the air.
        if (frames++ % 210 == 0) {
            // The claim and its first 0.6 s are left out of the timing, so the average shows
            // frames with icons in flight and not the work of creating them. The test is true on
            // frame 0, so the first measured frame already has a claim behind it, and then again
            // at 210, 420 and so on.
            state.PauseTiming();
            scene->AppendBoosters(1, 20, {0, 0, 0}, {});
            game.app->StepSeconds(0.6);
            state.ResumeTiming();
        }
        game.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
}
BENCHMARK(BM_TreasureFlyInFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
