#include "framework/PlatformHelper.hpp"

#include <SDL.h>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"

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
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None});
    for (std::size_t i = 0; i < reader.LineCount(); ++i) {
        const mx::TableRow row = reader.Row(i);
        if (row.CellCount() <= 2) continue;
        const std::string key(row.RawCell(1));
        if (!configs.emplace(key, std::string(row.TrimmedCell(2))).second) {
            mx::log::Warningf("[Platform] {}.csv line {}: key \"{}\" appears again; the first value is kept",
                              GetPlatformString(), i + 1, key);
        }
    }
    return configs;
}

std::string PlatformHelper::ReadConfig(std::string_view key) {
    if (!string_configs) return {};
    auto it = string_configs->find(key);
    return it == string_configs->end() ? std::string{} : it->second;
}

void PlatformHelper::OpenURL(const std::string& url) {
    if (open_url) {
        open_url(url);
    } else {
        mx::log::Infof("[Platform] open {}", url);
    }
}

void PlatformHelper::OpenStorePage() {
    const std::string url = ReadConfig("store_url");
    if (!url.starts_with("https://")) {
        mx::log::Warningf("[Platform] store_url \"{}\" is not an https link; nothing opened", url);
        return;
    }
    OpenURL(url);
}

void PlatformHelper::RateApp() {
    OpenStorePage();
}
void PlatformHelper::JoinMarket() {
    OpenStorePage();
}

bool PlatformHelper::IsPlainAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size()) return false;
    if (address.find('@', at + 1) != std::string_view::npos) return false;
    for (unsigned char c : address) {
        if (c <= 0x20 || c >= 0x7f) return false;
        if (std::string_view("?&#/\\:%<>\"'()[],;=").find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string PlatformHelper::EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

void PlatformHelper::SendEmail(std::string_view subject, std::string_view body) {
    const std::string address = ReadConfig("support_email");
    if (!IsPlainAddress(address)) {
        mx::log::Warningf("[Platform] support_email \"{}\" is not a plain address; no mail opened", address);
        return;
    }
    OpenURL("mailto:" + address + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(body));
}

void PlatformHelper::ApplicationQuit() {
    mx::log::Info("[Platform] moving the app to the background");
    if (mx::App* app = mx::App::Current()) app->Minimise();
}

std::string PlatformHelper::GetBundleRootPath(int memory_mb) {
    return memory_mb > 3072 ? GetBundleRootPathWithNormal() : GetBundleRootPathWithLowMemory();
}

std::string PlatformHelper::GetBundleRootPath() {
    int memory = 0;
    if (mx::App* app = mx::App::Current()) memory = app->Device().memory_mb;
    if (memory <= 0) memory = SDL_GetSystemRAM();
    return GetBundleRootPath(memory);
}
