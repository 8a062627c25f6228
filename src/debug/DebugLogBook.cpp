/*
 * Stores log entries under rising ids and keeps the filtered view as a list of those ids, so
 * dropping the oldest entry does not shift the rest of the view. Each captured line either updates
 * its group's entry or is added at the end. Changes to the view other than additions at the end
 * raise a flag that tells the caller to redraw.
 */
#include "debug/DebugLogBook.hpp"

#include <algorithm>

#include "engine/Guid.hpp"

bool DebugLogBook::SplitGroup(std::string_view text, std::string& group, std::string_view& rest) {
    constexpr std::string_view prefix = "<group=";
    if (!text.starts_with(prefix)) return false;
    const std::size_t close = text.find('>');
    // An unclosed prefix still counts as grouped, so all such lines share the empty group and
    // merge into one entry.
    if (close == std::string_view::npos) {
        group.clear();
        rest = text;
        return true;
    }
    group.assign(text.substr(0, close + 1));
    rest = text.substr(close + 1);
    return true;
}

bool DebugLogBook::Passes(const DebugInfo& e) const {
    using mx::log::Level;
    if (level_ == 1 && e.type == Level::Info) return false;
    if (level_ == 2 && e.type != Level::Error) return false;
    return filter_.empty() || e.condition.find(filter_) != std::string::npos;
}

void DebugLogBook::Capture(const mx::log::Line& line, mx::DateTime now) {
    if (line.text == kFontNoise) return;
    std::string group;
    std::string_view text = line.text;
    if (SplitGroup(line.text, group, text)) {
        for (DebugInfo& e : entries_) {
            if (e.group != group) continue;
            // One entry per group: its text is the latest, its time, kind and place the first.
            const bool was = Passes(e);
            e.condition.assign(text);
            // Needed if the entry was shown, because its text changed, or if the new text lets it
            // in.
            if (was || Passes(e)) Refilter();
            return;
        }
    } else {
        // A new id as the group keeps an ungrouped line from merging with another.
        group = mx::Guid::NewGuid();
    }
    if (entries_.size() == kMaxEntries) {
        // Shown ids rise, so the dropped entry can only be the first of them.
        if (!shown_.empty() && shown_.front() == entries_.front().id) {
            shown_.erase(shown_.begin());
            reshuffled_ = true;
        }
        entries_.pop_front();
    }
    DebugInfo e;
    e.id = next_id_++;
    e.group = std::move(group);
    e.condition.assign(text);
    e.type = line.level;
    e.now = now;
    entries_.push_back(std::move(e));
    if (Passes(entries_.back())) shown_.push_back(entries_.back().id);
}

void DebugLogBook::Clear() {
    entries_.clear();
    shown_.clear();
    reshuffled_ = true;
}

void DebugLogBook::SetLevel(int level) {
    level_ = level;
    Refilter();
}

void DebugLogBook::SetFilter(std::string filter) {
    filter_ = std::move(filter);
    Refilter();
}

void DebugLogBook::Refilter() {
    shown_.clear();
    for (const DebugInfo& e : entries_)
        if (Passes(e)) shown_.push_back(e.id);
    reshuffled_ = true;
}

const DebugLogBook::DebugInfo* DebugLogBook::Shown(std::size_t i) const {
    if (i >= shown_.size() || entries_.empty()) return nullptr;
    const std::uint64_t first = entries_.front().id;
    const std::uint64_t id = shown_[i];
    // Ids in the deque have no gaps: with a front id of 41, id 45 is at index 4.
    if (id < first || id - first >= entries_.size()) return nullptr;
    return &entries_[static_cast<std::size_t>(id - first)];
}
