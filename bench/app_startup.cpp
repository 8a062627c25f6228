// Start-up and the hub, headless on the shipped content with the scripted phone services
// (they answer at once, so the start-up ad and the other policy waits cost nothing): the
// wall time from the splash to the hub of a returning player, beside the time of loading
// the shipped bundles alone; a hub frame (update and draw list) with the play button's
// bob, the icon pulse and the magic countdown running; and the resident memory at the hub.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "BenchApp.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/MyStackHelper.hpp"
#include "app/SolitaireSplash.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "board/view/SolutionHelper.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiSystem.hpp"
#include "events/Placeholder.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/PlatformStringHelper.hpp"
#include "platform/DeviceProfile.hpp"
#include "platform/Services.hpp"
#include "screens/HomeScene.hpp"
#include "services/FirebaseHelper.hpp"

namespace {

// Won deals, coins and shells, and a magic charge recharging.
const char* kReturningPlayer = R"({
  "play_number": 14, "play_level_tutorial": true, "player_level": 2,
  "booster_configs": [{"booster": "booster_coins", "number": 1250}, {"booster": "booster_shell", "number": 5}],
  "polymeric_solitaire_results": [{"type": 0, "play_count": 12}, {"type": 1, "play_count": 12},
                                  {"type": 2, "play_count": 0}],
  "magic_data": {"number": 1, "last_time": 0}
})";

// What a new process would start without.
void ForgetProcess() {
    mx::TweenManager::Get().Clear();
    mx::AssetBundles::UnloadAll(true);
    GameData::ResetForTests();
    MySolitaireHelper::ResetForTests();
    MyAquariumHelper::ResetForTests();
    MyDecorationsHelper::ResetForTests();
    FreeCoinsHelper::ResetForTests();
    FirebaseHelper::ResetForTests();
    SystemInfoHelper::ResetForTests();
    Placeholder::ResetForTests();
    MyStackHelper::ClearStack();
    MagicHelper::win_number = 0;
    SolutionHelper::lists = {};
    PlatformHelper::string_configs.reset();
    PlatformStringHelper::string_configs.clear();
    LocalizationHelper::Clear();
}

HomeScene* Hub() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* hub = dynamic_cast<HomeScene*>(s)) return hub;
    return nullptr;
}

// A returning player's run, from the splash to the hub.
struct GameApp : benchapp::BenchApp {
    GameApp() {
        mx::platform::DeviceProfile phone;
        phone.memory_mb = 8192;
        phone.screen_width = 540;
        phone.screen_height = 960;
        phone.system_language = "English";
        mx::platform::DeviceProfile::Set(phone);
        GameTypes::Register();
        mx::ShippedData::SetDir(MX_DATA_DIR);
        ForgetProcess();
        mx::platform::Services::UseScripted();
        GameData record = GameData::LoadString(kReturningPlayer);
        if (record.magic_data) record.magic_data->last_time = MySystemHelper::Now().AddSeconds(-60).Ticks();
        record.FlushData();
        GameData::ResetForTests();
        SolitaireSplash::Create();
    }
    ~GameApp() {
        app->Shutdown();
        ForgetProcess();
        mx::platform::Services::Reset();
    }
    // Frames until the hub is opened; false past 10 000 frames.
    bool RunToHub() {
        for (int i = 0; i < 10000; ++i) {
            if (Hub()) return true;
            app->Step(1);
        }
        return false;
    }
};

void BM_StartupToHub(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameApp>();
        state.ResumeTiming();
        if (!game->RunToHub()) {
            state.SkipWithError("the hub did not open");
            return;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToHub)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bundles the start-up loads, on their own.
void BM_LoadShippedBundles(benchmark::State& state) {
    benchapp::BenchApp host;
    mx::ShippedData::SetDir(MX_DATA_DIR);
    for (auto _ : state) {
        mx::AssetBundles::UnloadAll(true);
        for (const char* b : {"local.assetbundle", "config.assetbundle", "common.assetbundle",
                              "poker_backgrounds_001.assetbundle", "poker_fronts_012.assetbundle",
                              "lucky_card.assetbundle", "save_fish.assetbundle"})
            AssetbundleHelper::LoadBundleNow(b);
    }
    mx::AssetBundles::UnloadAll(true);
}
BENCHMARK(BM_LoadShippedBundles)->Unit(benchmark::kMillisecond)->Iterations(5);

// VmRSS of this process in MB, or -1.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

void BM_HubFrame(benchmark::State& state) {
    GameApp game;
    if (!game.RunToHub()) {
        state.SkipWithError("the hub did not open");
        return;
    }
    game.app->StepSeconds(3);  // the entrance is over; the bob, the pulse and the countdown run
    for (auto _ : state) {
        game.app->Step(1);
        mx::UiSystem::Render(nullptr);  // the draw list, as a drawn frame would build it
    }
    state.counters["resident_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
