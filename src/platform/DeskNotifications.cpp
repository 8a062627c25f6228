/*
 * Keeps notifications in a JSON file with two lists, scheduled and shown, next to the channels.
 * The constructor loads the file and moves what fell due in the meantime; Changed moves due
 * entries again and rewrites the whole document. MoveDue is the step they share, and it compares
 * local wall-clock times. Nothing here runs on a timer, so an entry changes lists when one of
 * these two is called.
 */
#include "platform/DeskNotifications.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/WallClock.hpp"

namespace mx::platform {

namespace {

// Local time without a zone, to the second, in the form ParseTime reads: 7 March 2025, 9:05:02
// becomes "2025-03-07T09:05:02".
std::string TimeText(const DateTime& t) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.Year(), t.Month(), t.Day(), t.Hour(),
                       t.Minute(), t.Second());
}

bool ParseTime(const std::string& text, DateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The extra %c catches trailing text: "2025-03-07T09:05:02" fills six fields and passes, while
    // the same with a "Z" fills seven and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    // sscanf checks digits, not the calendar, so a text such as 2025-02-30 gets this far and is
    // refused before FromCivil sees it.
    if (!DateTime::IsValidCivil(y, mo, d, h, mi, s)) return false;
    out = DateTime::FromCivil(y, mo, d, h, mi, s);
    return true;
}

}  // namespace

DeskNotifications::DeskNotifications(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {
    const auto file = data_dir_ / kFileName;
    std::string text;
    // With no file, as at a first start, the lists stay empty and nothing is logged. The limit is
    // 1 MiB.
    if (!FileHelper::ReadBytes(file, 1 << 20, text)) return;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::Errorf("[Notifications] {} is not readable; starting with an empty schedule", file.string());
        return;
    }
    // Entries are read one by one: a hand-edited entry of the wrong shape is skipped, not fatal.
    if (auto c = doc.find("channels"); c != doc.end() && c->is_array())
        for (const auto& ch : *c) {
            try {
                NotificationChannel channel;
                // at() throws when the id is missing, while value() falls back to its default for
                // a missing key but still throws for a wrong type. Either way this one channel is
                // skipped.
                channel.id = ch.at("id").get<std::string>();
                channel.name = ch.value("name", "");
                channel.description = ch.value("description", "");
                channels.push_back(channel);
            } catch (const nlohmann::json::exception&) {
                log::Warningf("[Notifications] {}: an unreadable channel skipped", file.string());
            }
        }
    // Reads one list into the given vector; a missing key or a value that is not an array leaves
    // the vector empty. Both lists share the format that write_list produces.
    auto read_list = [&](const char* key, std::vector<Notification>& into) {
        auto list = doc.find(key);
        if (list == doc.end() || !list->is_array()) return;
        for (const auto& n : *list) {
            try {
                Notification note;
                if (!ParseTime(n.at("fire_time").get<std::string>(), note.fire_time))
                    throw nlohmann::json::other_error::create(501, "fire time", &n);
                note.channel_id = n.value("channel", "");
                note.title = n.value("title", "");
                note.text = n.value("text", "");
                note.small_icon = n.value("small_icon", "");
                note.large_icon = n.value("large_icon", "");
                note.number = n.value("number", 1);
                into.push_back(note);
            } catch (const nlohmann::json::exception&) {
                log::Warningf("[Notifications] {}: an unreadable notification skipped", file.string());
            }
        }
    };
    read_list("scheduled", scheduled_);
    read_list("shown", shown_);
    // The file is rewritten just when entries moved; otherwise a plain start leaves it untouched.
    if (MoveDue(true) > 0) Changed();
}

// Moves the entries whose time has come to the end of shown_ and returns how many. An entry due
// exactly now counts as due. The flag is for the load, where the log line about a closed game is
// true.
std::size_t DeskNotifications::MoveDue(bool log_each) {
    const DateTime now = WallClock::LocalNow();
    std::size_t moved = 0;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (now < it->fire_time) {
            ++it;
            continue;
        }
        if (log_each)
            log::Infof("[Notifications] shown while the game was closed: \"{}\" at {}", it->title,
                       TimeText(it->fire_time));
        shown_.push_back(*it);
        // erase() returns the entry after the removed one, so the loop must not step forward here
        // or it would miss that one.
        it = scheduled_.erase(it);
        ++moved;
    }
    return moved;
}

void DeskNotifications::Changed() {
    // Done before writing, so the file never lists as scheduled something that was due when the
    // save began.
    MoveDue(false);
    nlohmann::ordered_json doc;
    doc["channels"] = nlohmann::ordered_json::array();
    for (const auto& c : channels)
        doc["channels"].push_back({{"id", c.id},
                                   {"name", c.name},
                                   {"description", c.description},
                                   {"importance", c.importance_high ? "high" : "default"},
                                   {"bypass_dnd", c.can_bypass_dnd},
                                   {"show_badge", c.can_show_badge},
                                   {"lights", c.enable_lights},
                                   {"vibration", c.enable_vibration},
                                   {"lock_screen", c.lock_screen_public ? "public" : "private"}});
    auto write_list = [&doc](const char* key, const std::vector<Notification>& list) {
        // Set to an array first, so an empty list is written as [] and not left out.
        doc[key] = nlohmann::ordered_json::array();
        for (const auto& n : list)
            doc[key].push_back({{"channel", n.channel_id},
                                {"title", n.title},
                                {"text", n.text},
                                {"small_icon", n.small_icon},
                                {"large_icon", n.large_icon},
                                {"number", n.number},
                                {"fire_time", TimeText(n.fire_time)}});
    };
    write_list("scheduled", scheduled_);
    write_list("shown", shown_);
    // Invalid UTF-8 in a title or text is replaced, where the default handler would throw and the
    // save would be lost.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // On failure the lists in memory stay as they are, and the next call writes them in full
    // again.
    if (!FileHelper::WriteFileAtomic(data_dir_ / kFileName, text))
        log::Errorf("[Notifications] could not write {}", (data_dir_ / kFileName).string());
}

}  // namespace mx::platform
