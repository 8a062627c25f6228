/*
 * Writes each recorded event as a line of JSON at the end of a log file. Record lets the base
 * class take the event first, so a failure to write costs the line on disk but not the base's
 * record. The file is opened and closed per event, so no handle is kept between calls.
 */
#include "platform/DeskAnalytics.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "engine/WallClock.hpp"

namespace mx::platform {

namespace {

std::string LocalTimeText() {
    const DateTime now = WallClock::LocalNow();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", now.Year(), now.Month(), now.Day(), now.Hour(),
                       now.Minute(), now.Second());
}

}  // namespace

void DeskAnalytics::Record(const AnalyticsEvent& event) {
    ScriptedAnalytics::Record(event);
    // The ordered type writes the keys in the order they are set here; the plain one would sort
    // them.
    nlohmann::ordered_json line;
    line["time"] = LocalTimeText();
    line["event"] = event.name;
    line["parameter"] = event.parameter;
    line["value"] = event.value;
    // One write of a whole line with O_APPEND: a killed process leaves whole lines only,
    // and appending keeps the log cheap however long it grows.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The error is not looked at here: if the folder is missing, open() fails below and that is
    // logged.
    std::error_code ec;
    std::filesystem::create_directories(data_dir_, ec);
    const auto file = data_dir_ / "analytics.jsonl";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::Warningf("[Analytics] cannot open {}: {}", file.string(), std::strerror(errno));
        return;
    }
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n != static_cast<ssize_t>(text.size())) log::Warningf("[Analytics] short write to {}", file.string());
    ::close(fd);
}

}  // namespace mx::platform
