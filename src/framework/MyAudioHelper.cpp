/*
 * Loads a table from sound keys to asset names and plays or stops sounds through it.
 * StartInitialized must have filled the table before a key can be found; until then the calls by
 * key reach no player. Lookups use find, so an unknown key is not added to the table.
 */
#include "framework/MyAudioHelper.hpp"

#include <vector>

#include "engine/Log.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/AudioHelper.hpp"
#include "framework/LoaderHelper.hpp"

namespace {

// Returns a view into the caller's text, valid only as long as that text.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::map<std::string, std::string> MyAudioHelper::ReadTable(std::string_view text) {
    std::map<std::string, std::string> table;
    int line_number = 0;
    std::size_t at = 0;
    // For "a\nb" (size 3) `at` goes 0, 2, 4 and the loop ends. The last line needs no newline, and
    // `at` equal to the size is still a valid start for substr.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++line_number;
        // A line of nothing but a carriage return or spaces is an empty line too.
        if (Trim(line).empty()) continue;
        std::vector<std::string_view> cells;
        for (std::size_t from = 0;;) {
            const std::size_t comma = line.find(',', from);
            // A count of npos takes the rest of the line, which makes the last cell.
            cells.push_back(line.substr(from, comma == std::string_view::npos ? comma : comma - from));
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        // The row "1,button, click\r" gives the asset "click": trimming also removes the carriage
        // return of Windows line ends.
        const std::string_view asset = cells.size() >= 3 ? Trim(cells[2]) : std::string_view{};
        if (asset.empty()) {
            mx::log::Warningf(
                "[Audio] sounds.csv line {}: fewer than three cells or no asset name, row skipped",
                line_number);
            continue;
        }
        // Cell 1 exists here, because a non-empty asset needs at least three cells. The key is not
        // trimmed, so a space beside its comma becomes part of it.
        const std::string key(cells[1]);
        if (table.contains(key)) {
            mx::log::Warningf("[Audio] sounds.csv line {}: key \"{}\" again, the first row is kept",
                              line_number, key);
            continue;
        }
        table.emplace(key, std::string(asset));
    }
    return table;
}

mx::Routine MyAudioHelper::StartInitialized() {
    // Cleared first, so a missing file leaves an empty table and not the previous one.
    play_sounds.clear();
    if (auto table = LoaderHelper::GetAsset<mx::TextAsset>("sounds.csv")) {
        play_sounds = ReadTable(table->text);
    } else {
        mx::log::Error("[Audio] sounds.csv not found: every sound key stays silent");
    }
    StopSounds();
    co_await mx::NextFrame();
}

void MyAudioHelper::PlaySound(const std::string& key) {
    if (sound_listener) sound_listener(key);
    if (auto it = play_sounds.find(key); it != play_sounds.end()) AudioHelper::GetSound()->Play(it->second);
}

void MyAudioHelper::StopSound(const std::string& key) {
    // The player is given the asset name and not the key, so keys sharing an asset cannot be told
    // apart here.
    if (auto it = play_sounds.find(key); it != play_sounds.end())
        AudioHelper::GetSound()->StopSound({it->second});
}

void MyAudioHelper::StopSounds() {
    AudioHelper::GetSound()->StopSounds();
}

mx::AudioSource* MyAudioHelper::PlayLoop(const std::string& key, int loop_count) {
    auto it = play_sounds.find(key);
    if (it == play_sounds.end()) return nullptr;
    return AudioHelper::GetSound()->PlayLoop(it->second, loop_count);
}
