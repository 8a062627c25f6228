#pragma once
// The game's log: three levels, tags written into the text ("[Assetbundle] ..."),
// UTF-8 as given. Lines go to stderr, to logs/marivex.log in the data folder once
// that is known, and to a ring buffer of the last 2,000 lines that tests and the
// debug panel read. Safe to call from any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace mx::log {

enum class Level { Info, Warning, Error };

struct Line {
    std::uint64_t seq = 0;  // 1, 2, ... in the order lines were written, over the whole run
    Level level = Level::Info;
    std::chrono::system_clock::time_point time;
    std::string text;
};

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

template <class... Args>
void Infof(fmt::format_string<Args...> f, Args&&... args) {
    Info(fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warningf(fmt::format_string<Args...> f, Args&&... args) {
    Warning(fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Errorf(fmt::format_string<Args...> f, Args&&... args) {
    Error(fmt::format(f, std::forward<Args>(args)...));
}

// Adds the rotating file sink <dir>/logs/marivex.log (called once the data folder is known).
void OpenFile(const std::filesystem::path& data_dir);
// Removes the file sink again (a test harness that restarts on another folder).
void CloseFile();
// Turns the stderr sink off or on (tests keep their output short).
void SetConsole(bool on);

// The last lines, oldest first.
std::vector<Line> Recent();
void ClearRecent();
// The ring's lines written after line `seq` (0: all it holds), oldest first; lines the ring
// has already dropped are gone. One lock and one copy of only the newer lines, so a viewer
// can ask every frame.
std::vector<Line> ReadSince(std::uint64_t seq);
// The number of the last line written (0 before any).
std::uint64_t LastSeq();
// True when some recent line contains the text (at the given level, or any level).
bool RecentContains(std::string_view text);
bool RecentContains(Level level, std::string_view text);

constexpr std::size_t kRingCapacity = 2000;

}  // namespace mx::log
