/*
 * Sends each log line through one logger to the console, to an in-memory ring and, between
 * OpenFile and CloseFile, to a rotating file. The ring numbers its lines, so a reader can keep the
 * last number it saw and ask ReadSince for what is newer. The shared state is built on first use,
 * so logging needs no set-up call.
 */
#include "engine/Log.hpp"

#include <deque>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace mx::log {
namespace {

// Keeps the level and the raw text, which the debug panel shows without spdlog's decoration.
class RingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<Line> Copy() {
        std::lock_guard lock(mutex_);
        return {lines_.begin(), lines_.end()};
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    std::vector<Line> Since(std::uint64_t seq) {
        std::lock_guard lock(mutex_);
        // Numbers rise by one along the ring, so the first newer line is found by offset.
        if (lines_.empty() || lines_.back().seq <= seq) return {};
        const std::uint64_t first = lines_.front().seq;
        const std::size_t skip = seq < first ? 0 : static_cast<std::size_t>(seq - first + 1);
        return {lines_.begin() + static_cast<std::ptrdiff_t>(skip), lines_.end()};
    }
    std::uint64_t Last() {
        std::lock_guard lock(mutex_);
        return next_seq_;
    }

protected:
    // The base class calls this with mutex_ held, so it must not lock again.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        Line line;
        line.seq = ++next_seq_;
        line.level = msg.level >= spdlog::level::err    ? Level::Error
                     : msg.level == spdlog::level::warn ? Level::Warning
                                                        : Level::Info;
        line.time = msg.time;
        // The message only views its text, so the line takes a copy to outlive the call.
        line.text.assign(msg.payload.data(), msg.payload.size());
        if (lines_.size() == kRingCapacity) lines_.pop_front();
        lines_.push_back(std::move(line));
    }
    void flush_() override {}

private:
    std::deque<Line> lines_;
    std::uint64_t next_seq_ = 0;  // not reset by Clear: a reader's last number stays meaningful
};

struct State {
    std::mutex mutex;
    std::shared_ptr<RingSink> ring = std::make_shared<RingSink>();
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::sinks::sink> file;
    std::shared_ptr<spdlog::logger> logger;

    State() {
        console->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        logger = std::make_shared<spdlog::logger>("marivex", spdlog::sinks_init_list{console, ring});
        logger->set_level(spdlog::level::info);
        // Warnings and errors are flushed at once; info lines may stay buffered until one comes or
        // CloseFile flushes.
        logger->flush_on(spdlog::level::warn);
    }
};

State& S() {
    static State state;
    return state;
}

// The text goes in as a finished string, not as a format, so braces in it stay as written.
void Write(spdlog::level::level_enum level, std::string_view text) {
    S().logger->log(level, spdlog::string_view_t(text.data(), text.size()));
}

}  // namespace

void Info(std::string_view text) { Write(spdlog::level::info, text); }
void Warning(std::string_view text) { Write(spdlog::level::warn, text); }
void Error(std::string_view text) { Write(spdlog::level::err, text); }

void OpenFile(const std::filesystem::path& data_dir) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // A second call keeps the file already open, even for another directory.
    if (s.file) return;
    try {
        auto path = data_dir / "logs" / "marivex.log";
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), 2 * 1024 * 1024, 3);
        sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
        s.file = sink;
        // Reached only once the sink exists: if opening throws, file stays null, the other sinks
        // carry on and a later call can try again.
        s.logger->sinks().push_back(sink);
    } catch (const std::exception& e) {
        s.logger->warn("[Log] cannot open the log file: {}", e.what());
    }
}

void CloseFile() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
    s.file->flush();
    auto& sinks = s.logger->sinks();
    std::erase(sinks, s.file);
    s.file.reset();
}

// Affects the console alone; the ring and the file go on receiving lines.
void SetConsole(bool on) { S().console->set_level(on ? spdlog::level::trace : spdlog::level::off); }

std::vector<Line> Recent() { return S().ring->Copy(); }
void ClearRecent() { S().ring->Clear(); }
std::vector<Line> ReadSince(std::uint64_t seq) { return S().ring->Since(seq); }
std::uint64_t LastSeq() { return S().ring->Last(); }

// Searches a copy of the ring, so lines pushed out or cleared are not found.
bool RecentContains(std::string_view text) {
    for (const auto& line : Recent())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

bool RecentContains(Level level, std::string_view text) {
    for (const auto& line : Recent())
        if (line.level == level && line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace mx::log
