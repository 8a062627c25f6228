/*
 * StartInitialized parses the settings table into string_configs, and the store page and mail
 * calls read their values from there through ReadConfig, so before it has run they get empty
 * strings. The bundle root does not depend on the table: it is chosen from a memory figure.
 * ApplicationQuit goes through the SDL window that has focus, or else through the app object.
 */
#include "framework/PlatformHelper.hpp"

#include <SDL.h>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"
#include "platform/DeviceProfile.hpp"
#include "platform/Services.hpp"

mx::Routine PlatformHelper::StartInitialized() {
    if (auto table = LoaderHelper::GetAsset<mx::TextAsset>(GetPlatformString() + ".csv")) {
        string_configs = ParseSettings(table->text);
    } else {
        mx::log::Warningf("[Platform] {}.csv is missing: platform settings stay empty", GetPlatformString());
    }
    co_await mx::NextFrame();
}

std::map<std::string, std::string, std::less<>> PlatformHelper::ParseSettings(std::string_view text) {
    std::map<std::string, std::string, std::less<>> configs;
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "platform settings"});
    for (std::size_t i = 0; i < reader.LineCount(); ++i) {
        const mx::TableRow row = reader.Row(i);
        // Rows need a third cell: the cells 7, name, value store value under name, and a row of
        // just two is skipped.
        if (row.CellCount() <= 2) continue;
        const std::string key(row.RawCell(1));
        // emplace leaves an existing entry alone and reports false, which is how a repeated key is
        // noticed.
        if (!configs.emplace(key, std::string(row.TrimmedCell(2))).second) {
            mx::log::Warningf("[Platform] {}.csv line {}: key \"{}\" appears again; the first value is kept",
                              GetPlatformString(), i + 1, key);
        }
    }
    return configs;
}

std::string PlatformHelper::ReadConfig(std::string_view key) {
    if (!string_configs) return {};
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto it = string_configs->find(key);
    return it == string_configs->end() ? std::string{} : it->second;
}

void PlatformHelper::OpenStorePage() {
    const std::string url = ReadConfig("store_url");
    if (url.empty()) {
        mx::log::Warning("[Platform] no store_url: nothing opened");
        return;
    }
    mx::platform::Services::Urls().OpenUrl(url);
}

void PlatformHelper::RateApp() {
    OpenStorePage();
}
void PlatformHelper::JoinMarket() {
    OpenStorePage();
}

void PlatformHelper::SendEmail(std::string_view subject, std::string_view body) {
    mx::platform::Services::Urls().OpenMail(ReadConfig("support_email"), subject, body);
}

void PlatformHelper::ApplicationQuit() {
    mx::log::Info("[Platform] moving the app to the background");
    // With a window, minimising it lets the window backend raise focus and pause as the
    // system would; without one the app is told directly.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Null when no window has the keyboard focus; the app object is then asked instead.
        if (SDL_Window* window = SDL_GetKeyboardFocus()) {
            SDL_MinimizeWindow(window);
            return;
        }
    }
    if (mx::App* app = mx::App::Current()) app->Minimise();
}

std::string PlatformHelper::GetBundleRootPath(int memory_mb) {
    return memory_mb > 3072 ? GetBundleRootPathWithNormal() : GetBundleRootPathWithLowMemory();
}

std::string PlatformHelper::GetBundleRootPath() {
    // A figure of 0 or less counts as unknown: the device profile is asked first, then the app's
    // device, then SDL, which also reports megabytes. If all three give nothing, the low-memory
    // root results.
    int memory = mx::platform::DeviceProfile::Current().memory_mb;
    if (memory <= 0) {
        if (mx::App* app = mx::App::Current()) memory = app->Device().memory_mb;
    }
    if (memory <= 0) memory = SDL_GetSystemRAM();
    return GetBundleRootPath(memory);
}
