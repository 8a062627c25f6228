#pragma once
// A whole game run for benchmarks: the shipped content, the scripted phone services (they
// answer at once), a seeded player record, and the splash; RunToHub steps frames until the
// hub is open. What a new process starts without is forgotten before and after.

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
#include "events/Placeholder.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/PlatformStringHelper.hpp"
#include "platform/DeviceProfile.hpp"
#include "platform/Services.hpp"
#include "screens/HomeScene.hpp"
#include "services/FirebaseHelper.hpp"

namespace benchapp {

inline void ForgetProcess() {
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

inline HomeScene* Hub() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* hub = dynamic_cast<HomeScene*>(s)) return hub;
    return nullptr;
}

// VmRSS of this process in MB, or -1.
inline double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

struct GameApp : BenchApp {
    // `record` is the player record's JSON form; `prepare` may change it before it is saved.
    explicit GameApp(const std::string& record, int memory_mb = 8192, void (*prepare)(GameData&) = nullptr) {
        mx::platform::DeviceProfile phone;
        phone.memory_mb = memory_mb;
        phone.screen_width = 540;
        phone.screen_height = 960;
        phone.system_language = "English";
        mx::platform::DeviceProfile::Set(phone);
        GameTypes::Register();
        mx::ShippedData::SetDir(MX_DATA_DIR);
        ForgetProcess();
        mx::platform::Services::UseScripted();
        GameData data = GameData::LoadString(record);
        if (prepare) prepare(data);
        data.FlushData();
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

}  // namespace benchapp
