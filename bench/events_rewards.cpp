// The reward games: a whole lucky card stage on the rules alone (pool, flips to the super
// card, its reward), a frame of the lucky card screen while a 12-icon coin flight runs, and
// a frame of the wheel while it turns (update, layout and the draw list to no target).

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "BenchApp.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/PrizeWheel.hpp"
#include "engine/ui/UiSystem.hpp"
#include "events/TableAsset.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/LuckyCardRules.hpp"
#include "events/rewards/LuckyCardScene.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "events/rewards/WheelScene.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/PassLevelHelper.hpp"

namespace {

// Prepares the shared content for the two screen benchmarks: the data folder is set and the types
// registered before the bundles load, and the helpers' tables come last. The card rules benchmark
// needs none of this, as it parses its table straight from the source tree and keeps its state in
// local variables. The screen benchmarks instead work through the global GameData and scene
// manager: they open a popup, start it with the loaded tables, let it settle for a second, then
// step and draw one frame per iteration. Each resets GameData after its measured run, so the next
// benchmark does not inherit its round.
void LoadContent() {
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    LuckyCardHelper::LoadTables();
    WheelHelper::LoadTables();
}

void BM_LuckyCardStageRules(benchmark::State& state) {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/assets/bundles/lucky_card/lucky_card/lucky_card_config.csv");
    std::ostringstream text;
    text << in.rdbuf();
    const LuckyCardConfig config = LuckyCardHelper::ParseConfig(text.str());
    if (!config.lucky_card_configs) {
        state.SkipWithError("no lucky card table");
        return;
    }
    const LuckyCardSuperItemConfig stage = config.lucky_card_super_configs->front();
    // Seeded once outside the loop: stages differ from one iteration to the next, yet the whole
    // sequence repeats whenever the benchmark runs.
    mx::RandomGenerator random(7);
    int flips = 0;
    for (auto _ : state) {
        // Every iteration needs new data, since Flip changes it; a reused round would begin with
        // cards already turned.
        LuckyCardData data;
        data.all_reward = LuckyCardRules::BuildPool(*config.lucky_card_configs);
        // Positions 0 to 24 are flipped in order until the super card shows, so a stage costs
        // between 1 and 25 flips, and the time per iteration varies with the draw.
        for (int p = 0; p < 25; ++p) {
            ++flips;
            if (LuckyCardRules::Flip(data, p, 25, stage, random).super) break;
        }
        // Keeps the compiler from dropping the stage as unused work.
        benchmark::DoNotOptimize(data.flipping_reward.data());
    }
    // The total is divided by the iterations: 1,300 flips over 100 stages would show as 13.
    state.counters["flips"] = benchmark::Counter(flips, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LuckyCardStageRules)->Unit(benchmark::kMicrosecond);

void BM_LuckyCardFlightFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    LoadContent();
    GameData& data = GameData::Get();
    LuckyCardData& round = data.lucky_card_data.emplace();
    // The round is filled in before the popup opens, so the screen finds a started round with a
    // full pool.
    round.lucky_card_start = true;
    round.reward_coupon_number = 50;
    round.all_reward = LuckyCardRules::BuildPool(*LuckyCardHelper::lucky_card_config.lucky_card_configs);
    auto* scene = MySceneManager::GetDefault()->Popup<LuckyCardScene>(LuckyCardHelper::kScene);
    if (!scene) {
        state.SkipWithError("the lucky card screen did not open");
        return;
    }
    scene->StartLuckyCard(LuckyCardHelper::lucky_card_config, nullptr, nullptr);
    bench.app->StepSeconds(1);
    mx::Node* from = scene->Card(12);
    mx::Node* to = scene->node()->Find(std::string(LuckyCardScene::kLayouts) + "/normal_fish_pannel/booster_coins");
    // The icon's name is worked out once here, so the loop does not pay for it.
    const std::string icon = PassLevelHelper::IconTemplate(BoosterHelper::kCoins);
    int frame = 0;
    for (auto _ : state) {
        // A new flight of 12 every 1.5 s: one is always in the air.
        if (frame++ % 96 == 0)
            LuckyCardHelper::ShowRewards(scene, from->WorldPosition(), to->WorldPosition(), icon,
                                         BoosterHelper::kCoins, 12, nullptr);
        bench.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
    // Holds the item count of the last draw only, so it must be read after the loop and before
    // anything else is rendered.
    state.counters["items"] = static_cast<double>(mx::UiSystem::LastItemCount());
    GameData::ResetForTests();
}
BENCHMARK(BM_LuckyCardFlightFrame)->Unit(benchmark::kMicrosecond);

void BM_WheelSpinFrame(benchmark::State& state) {
    benchapp::BenchApp bench;
    LoadContent();
    auto* scene = MySceneManager::GetDefault()->Popup<WheelScene>(WheelHelper::kScene);
    // The order of the tests matters: StartWheel runs inside the condition, and the wheel is asked
    // for only once the start has succeeded.
    if (!scene || !scene->StartWheel(WheelHelper::normal_wheel_configs, nullptr) || !scene->Wheel()) {
        state.SkipWithError("the wheel did not open");
        return;
    }
    mx::PrizeWheel* wheel = scene->Wheel();
    // Turning only: no spin is spent and no prize follows.
    wheel->spin_started.RemoveAllListeners();
    // Listeners are removed after StartWheel, so those attached during the start go too.
    wheel->spin_finished.RemoveAllListeners();
    bench.app->StepSeconds(1);
    for (auto _ : state) {
        // A spin ends by itself, so a new one begins as soon as the wheel stands still; otherwise
        // a long run would mostly time an idle screen.
        if (!wheel->Spinning()) wheel->Spin();
        bench.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
    state.counters["items"] = static_cast<double>(mx::UiSystem::LastItemCount());
    GameData::ResetForTests();
}
BENCHMARK(BM_WheelSpinFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
