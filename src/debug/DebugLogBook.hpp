#pragma once
// What the developer panel's log viewer holds: the log's lines since the panel was made,
// at most kMaxEntries (the oldest go), merged by group prefix ("<group=...>" at the start
// keeps one entry that shows its latest text), and the entries that pass the level and
// text filters. A new line is filtered alone; everything is filtered again only when a
// filter changes or a merged entry changes its text. No engine or screen in here.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Log.hpp"

class DebugLogBook {
public:
    static constexpr std::size_t kMaxEntries = 2000;
    // A line the font library writes on every style override; never listed.
    static constexpr std::string_view kFontNoise = "Font size and style overrides are only supported for dynamic fonts.";

    struct DebugInfo {
        std::uint64_t id = 0;  // rises by one per entry made
        std::string group;
        std::string condition;
        std::string stackTrace;  // our log has none: empty
        mx::log::Level type = mx::log::Level::Info;
        mx::DateTime now;
    };

    // One line of the log, with the local time it is listed at.
    void Capture(const mx::log::Line& line, mx::DateTime now);
    void Clear();

    // 0: everything; 1: warnings and errors (the start); 2: errors.
    int Level() const { return level_; }
    void SetLevel(int level);
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string filter);

    std::size_t Size() const { return entries_.size(); }
    std::size_t ShownCount() const { return shown_.size(); }
    // The i-th shown entry; null past the end.
    const DebugInfo* Shown(std::size_t i) const;
    // Shown entries changed beyond new ones at the end (a refilter, a merge, an overflow).
    bool TakeReshuffled() {
        const bool r = reshuffled_;
        reshuffled_ = false;
        return r;
    }

    // The group prefix of a text: from "<group=" up to and including the first ">", and the
    // text after it; a text with no ">" has the empty group and stays whole.
    static bool SplitGroup(std::string_view text, std::string& group, std::string_view& rest);

private:
    bool Passes(const DebugInfo& e) const;
    void Refilter();

    std::deque<DebugInfo> entries_;
    std::vector<std::uint64_t> shown_;  // ids, in capture order
    std::uint64_t next_id_ = 1;
    int level_ = 1;
    std::string filter_;
    bool reshuffled_ = false;
};
