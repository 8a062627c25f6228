/*
 * Brings the game's services up in one coroutine, begun by Start() and able to suspend at each
 * co_await, so other code can run before it ends. Ready() therefore stays false until the last
 * step. Pause and quit may come earlier: both go through GameData::Get(), which loads the record
 * on first use, so the write has a record to work with.
 */
#include "app/AppStartup.hpp"

#include "app/GameData.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/MultiLanguage.hpp"
#include "board/view/SolutionHelper.hpp"
#include "engine/Log.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/PlatformStringHelper.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "framework/TimeSpanExrensions.hpp"
#include "services/FirebaseHelper.hpp"

void AppStartup::Start() {
    StartRoutine(Startup());
}

mx::Routine AppStartup::Startup() {
    // The tier first: the bundle root and the scene manager read it.
    SystemInfoHelper::StartInitialized();
    // A bundle that fails is logged and the loop goes on, so one failure does not stop the
    // start-up.
    for (const char* bundle : {"local.assetbundle", "config.assetbundle"}) {
        if (!AssetbundleHelper::LoadBundleNow(bundle)) {
            mx::log::Errorf("[Assetbundle] {} could not be loaded; what it holds stays missing", bundle);
        }
    }
    FirebaseHelper::Initialized();
    // Texts that other layers format come from the current language's tables.
    TimeSpanExrensions::text_lookup = [](std::string_view table, std::string_view key) {
        return LocalizationHelper::GetText(table, key);
    };
    // The source is a callback, so the language is looked up when asked for; it gives an empty
    // string while there is no LocalizationHelper.
    MultiLanguage::SetLanguageSource([] {
        auto texts = LocalizationHelper::Get();
        return texts ? texts->GetString("language", "") : std::string();
    });
    co_await PlatformHelper::StartInitialized();
    co_await PlatformStringHelper::StartInitialized();
    ScreenSizeHelper::StartInitialized();
    co_await MyAudioHelper::StartInitialized();
    // The deal lists before anything that deals.
    co_await SolutionHelper::StartInitialized();
    // The result is not used: the call makes the record load here rather than at some later first
    // use.
    GameData::Get();
    SystemInfoHelper::UploadToAzure();
    ready_ = true;
    mx::log::Info("[App] start-up done");
}

void AppStartup::OnApplicationPause(bool paused) {
    if (paused) GameData::Get().FlushData();
}

void AppStartup::OnApplicationQuit() {
    GameData::Get().FlushData();
}
