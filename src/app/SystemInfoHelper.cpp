#include "app/SystemInfoHelper.hpp"

#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/GameData.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "framework/BaseScene.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlayerPrefsHelper.hpp"
#include "framework/UICanvas.hpp"
#include "platform/DeviceProfile.hpp"
#include "services/AzureStorageHelper.hpp"

namespace {

// The same source as the bundle root's choice (PlatformHelper), so tier and content agree.
int SystemMemoryMb() {
    int memory = mx::platform::DeviceProfile::Current().memory_mb;
    if (memory <= 0) {
        if (mx::App* app = mx::App::Current()) memory = app->Device().memory_mb;
    }
    if (memory <= 0) memory = SDL_GetSystemRAM();
    return memory;
}

// The default layer's manager when it exists; never makes one.
MySceneManager* DefaultManager() {
    for (MySceneManager* m : MySceneManager::ExistingManagers())
        if (m->orderLayer == 1) return m;
    return nullptr;
}

void SetDrawn(UICanvas* canvas, bool drawn) {
    if (canvas && !canvas->IsPendingDestroy() && canvas->Canvas) canvas->Canvas->enabled = drawn;
}

void SetDrawn(BaseScene* scene, bool drawn) {
    SetDrawn(scene->GetUICanvas(), drawn);
    SetDrawn(scene->BackgroundCanvasUI, drawn);
}

}  // namespace

void SystemInfoHelper::StartInitialized() {
    const int memory = SystemMemoryMb();
    const int graphics_memory = mx::platform::DeviceProfile::Current().graphics_memory_mb;
    mx::log::Warning("[SystemInfo] checking the system");
    mx::log::Warningf("[SystemInfo] Mem={}", memory);
    mx::log::Warningf("[SystemInfo] GMem={}", graphics_memory);
    system_available = memory > kCapableMemoryMb;
    if (!system_available)
        mx::log::Warningf("[SystemInfo] <color=green>system memory</color> {} MB is under 3 GB; effects stay off", memory);
    MySceneManager::update_background_hook = [] { UpdateBackground(); };
}

std::string SystemInfoHelper::BuildRow(const std::string& playerId, bool available,
                                       const std::string& model) {
    nlohmann::ordered_json row;
    row["PartitionKey"] = kPartitionKey;
    row["RowKey"] = playerId;
    row["Available"] = available;
    row["DeviceModel"] = model;
    // A model name from a settings file may hold bytes that are not UTF-8.
    return row.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SystemInfoHelper::UploadToAzure() {
    mx::PreferenceStore* store = mx::PreferenceStore::Current();
    if (!store) {
        // Without a store the report could not be marked sent and would go at every start.
        mx::log::Error("[SystemInfo] no preference store is open; no device report");
        return;
    }
    if (store->HasKey(kPreferenceKey)) return;
    // Without a web API (a desk build) nothing is attempted, so nothing is marked: the
    // report goes at the first start that has one.
    if (!AzureStorageHelper::Endpoint()) {
        mx::log::Info("[SystemInfo] no web API configured; the device report waits for one");
        return;
    }
    PlayerPrefsHelper::SetString(std::string(kPreferenceKey), system_available ? "Available" : "Disable");

    GameData& data = GameData::Get();
    const bool new_id = data.player_id.empty();
    const std::string player_id = data.GetPlayerId();
    // A new id reaches storage only with the record; flushed now, the report names the
    // player the record will hold even when this first run is killed early. The flush
    // writes the mark with it.
    if (new_id) {
        data.FlushData();
    } else if (!store->Save()) {
        mx::log::Warning(
            "[SystemInfo] the preference store could not be written; the mark waits for the next save");
    }

    AzureStorageHelper::UploadToAzure(
        std::string(kTableName),
        {BuildRow(player_id, system_available, mx::platform::DeviceProfile::Current().model)}, nullptr);
}

void SystemInfoHelper::UpdateBackground(int number) {
    MySceneManager* manager = DefaultManager();
    if (!manager) return;
    const std::vector<BaseScene*> scenes = manager->GetScenes();
    int from_top = 0;
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it, ++from_top) {
        if (*it && !(*it)->IsPendingDestroy()) SetDrawn(*it, from_top < number);
    }
}

void SystemInfoHelper::UpdateBackground() {
    if (!system_available) UpdateBackground(1);
}

void SystemInfoHelper::RevertBackground() {
    MySceneManager* manager = DefaultManager();
    if (!manager) return;
    // Closing screens and ones set aside count too: none is left undrawn.
    for (const auto* list : {&manager->scenes, &manager->alls, &manager->hidings})
        for (BaseScene* scene : *list)
            if (scene && !scene->IsPendingDestroy()) SetDrawn(scene, true);
}

void SystemInfoHelper::ResetForTests() {
    system_available = true;
    MySceneManager::update_background_hook = nullptr;
}
