#include "framework/UnreadableText.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/WallClock.hpp"

namespace {

// Keys become file names: anything but letters, digits, '-', '_' and '.' turns into '_'.
std::string FileSafe(std::string_view key) {
    std::string out;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
        out.push_back(ok ? c : '_');
    }
    if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "_" + out;
    return out;
}

}  // namespace

std::filesystem::path KeepUnreadableIn(const std::filesystem::path& data_dir, std::string_view key,
                                       std::string_view text) {
    const std::filesystem::path dir = data_dir / "unreadable";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const mx::DateTime now = mx::WallClock::LocalNow();
    const std::string base = fmt::format("{}-{:04}{:02}{:02}-{:02}{:02}{:02}", FileSafe(key), now.Year(),
                                         now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second());
    for (int n = 1; n < 10000; ++n) {
        const std::filesystem::path file = dir / (n == 1 ? base + ".txt" : fmt::format("{}-{}.txt", base, n));
        // "x": created fresh or not at all, so an earlier copy is never replaced.
        std::FILE* f = std::fopen(file.c_str(), "wbx");
        if (!f) {
            if (errno == EEXIST) continue;
            mx::log::Errorf("[Unreadable] could not keep the unreadable text of {} in {}: {}", key,
                            file.string(), std::strerror(errno));
            return {};
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed) {
            mx::log::Errorf("[Unreadable] could not write the unreadable text of {} to {}", key,
                            file.string());
            return {};
        }
        mx::log::Errorf("[Unreadable] the unreadable text of {} is kept in {}", key, file.string());
        return file;
    }
    mx::log::Errorf("[Unreadable] too many kept copies of {} in {}", key, dir.string());
    return {};
}

std::filesystem::path KeepUnreadable(std::string_view key, std::string_view text) {
    mx::PreferenceStore* store = mx::PreferenceStore::Current();
    if (!store) {
        mx::log::Errorf("[Unreadable] no data folder known; the unreadable text of {} is not kept", key);
        return {};
    }
    return KeepUnreadableIn(store->DataDir(), key, text);
}
