/*
 * Saves a value that could not be read, twice: KeepUnreadable first has the current store set its
 * copy aside, then calls KeepUnreadableIn for a file, and ends with one error line covering both
 * outcomes. KeepUnreadableIn needs no open store; it makes the folder, builds a file name from the
 * key and the local time, writes the text and then prunes older copies of that key.
 */
#include "framework/UnreadableText.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/WallClock.hpp"

namespace {

// Keys become file names: anything but letters, digits, '-', '_' and '.' turns into '_'.
std::string FileSafe(std::string_view key) {
    std::string out;
    for (char c : key) {
        // Works per byte, so "a/b" becomes "a_b" and a non-ASCII letter in UTF-8 becomes several
        // underscores.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
        out.push_back(ok ? c : '_');
    }
    // An empty key becomes "_" and ".." becomes "_..", so the name is never empty or dots alone.
    if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "_" + out;
    return out;
}

// Drops the oldest files of one key beyond the store's limit of kept copies.
void PruneFiles(const std::filesystem::path& dir, const std::string& safe_key) {
    const std::string prefix = safe_key + "-";
    struct Copy {
        std::filesystem::file_time_type time;
        std::filesystem::path path;
    };
    std::vector<Copy> copies;
    std::error_code ec;
    // With an error code passed, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // "<key>-" and then the stamp's digits: another key sharing the prefix has no digit there.
        if (!name.starts_with(prefix) || name.size() <= prefix.size() || name[prefix.size()] < '0' ||
            name[prefix.size()] > '9' || !name.ends_with(".txt"))
            continue;
        std::error_code tec;
        copies.push_back({entry.last_write_time(tec), entry.path()});
    }
    if (copies.size() <= static_cast<std::size_t>(mx::PreferenceStore::kMaxKeptCopies)) return;
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        // Equal times fall back to the path so the order stays definite.
        return a.time != b.time ? a.time < b.time : a.path < b.path;
    });
    // With a limit of 5 and 7 copies, indexes 0 and 1 go: 1 + 5 is below 7, but 2 + 5 is not.
    for (std::size_t i = 0; i + mx::PreferenceStore::kMaxKeptCopies < copies.size(); ++i)
        std::filesystem::remove(copies[i].path, ec);
}

}  // namespace

std::filesystem::path KeepUnreadableIn(const std::filesystem::path& data_dir, std::string_view key,
                                       std::string_view text, std::string* why) {
    std::string reason;
    auto fail = [&](std::string what) {
        if (why) *why = std::move(what);
        return std::filesystem::path();
    };
    const std::filesystem::path dir = data_dir / "unreadable";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The call above returns false for a folder that already exists, so this test decides instead.
    if (!std::filesystem::is_directory(dir, ec))
        return fail(fmt::format("the folder {} cannot be made{}", dir.string(), ec ? ": " + ec.message() : ""));
    const std::string safe = FileSafe(key);
    const mx::DateTime now = mx::WallClock::LocalNow();
    const std::string base = fmt::format("{}-{:04}{:02}{:02}-{:02}{:02}{:02}", safe, now.Year(), now.Month(),
                                         now.Day(), now.Hour(), now.Minute(), now.Second());
    // Stamps are to the second, so another copy within the same second finds the name taken and
    // gets "-2" added, up to 9999.
    for (int n = 1; n < 10000; ++n) {
        const std::filesystem::path file = dir / (n == 1 ? base + ".txt" : fmt::format("{}-{}.txt", base, n));
        // "x": created fresh or not at all, so an earlier copy is never replaced.
        std::FILE* f = std::fopen(file.c_str(), "wbx");
        if (!f) {
            // Only a taken name leads to another number; any other error ends the search.
            if (errno == EEXIST) continue;
            return fail(fmt::format("{} cannot be made: {}", file.string(), std::strerror(errno)));
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // fwrite may only fill a buffer; a full disk can show first at fclose, so both results
        // count.
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed) {
            // A partial file would otherwise stay and count as a kept copy.
            std::remove(file.c_str());
            return fail(fmt::format("{} could not be written", file.string()));
        }
        // Done only after a complete write, so a failed one costs no older copy.
        PruneFiles(dir, safe);
        return file;
    }
    return fail(fmt::format("too many copies of {} in {}", key, dir.string()));
}

std::filesystem::path KeepUnreadable(std::string_view key, std::string_view text) {
    mx::PreferenceStore* store = mx::PreferenceStore::Current();
    if (!store) {
        mx::log::Errorf("[Unreadable] no preference store is open; the unreadable value of {} is not kept", key);
        return {};
    }
    const std::string kept_key = store->KeepAside(std::string(key));
    std::string why;
    const std::filesystem::path file = KeepUnreadableIn(store->DataDir(), key, text, &why);
    const std::string in_store =
        kept_key.empty() ? std::string("not in the store (nothing stored under the key)")
                         : fmt::format("in the store under {}{}", kept_key,
                                       store->InMemory() ? " (this run only: the store cannot be written)"
                                                         : " (written with the next save)");
    if (!file.empty()) {
        mx::log::Errorf("[Unreadable] the unreadable value of {} is kept {} and in {}", key, in_store,
                        file.string());
    } else {
        mx::log::Errorf("[Unreadable] the unreadable value of {} is kept {}; no file copy: {}", key, in_store,
                        why);
    }
    return file;
}
