/*
 * Reads and changes the counts held in the game record. A call first resolves its id to one record
 * line, creating the line from the defaults table when needed, then writes the new value through a
 * single clamping step that also asks for the save. Listeners are told only after that write, so
 * they read the new count. Lines live in a vector, so a line reference must not be used once
 * something may have added an id.
 */
#include "screens/BoosterHelper.hpp"

#include <algorithm>
#include <climits>
#include <set>

#include "app/GameData.hpp"
#include "engine/Component.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"

namespace {

// Ids whose repeated lines have been reported this run (once each).
std::set<std::string, std::less<>>& WarnedRepeats() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

}  // namespace

// The first row whose second cell equals the id decides, and its third cell is the count. Rows
// with fewer than three cells are passed over, and later rows for the same id are never reached.
int BoosterHelper::DefaultNumber(std::string_view booster) {
    auto table = LoaderHelper::GetAsset<mx::TextAsset>(kBoostersTable);
    if (!table) {
        mx::log::Errorf("[Booster] {} is missing; {} starts at 0", kBoostersTable, booster);
        return 0;
    }
    const mx::TableReader reader(table->text, {mx::EmptyLines::Count, mx::Trim::Cells, 1});
    for (std::size_t i = 0; i < reader.LineCount(); ++i) {
        const mx::TableRow row = reader.Row(i);
        if (row.CellCount() < 3 || row.Cell(1) != booster) continue;
        const int number = row.Int(2);
        // A zero passes only if the cell really holds an integer, which tells a written 0 from
        // text that cannot be read as a number.
        if (number < 0 || (number == 0 && !row.IsInt(2))) {
            mx::log::Warningf("[Booster] {}: the default \"{}\" of {} is not a count; it starts at 0",
                              kBoostersTable, row.Cell(2), booster);
            return 0;
        }
        return number;
    }
    return 0;
}

// The reference points into the record's vector. Adding another new id can move the storage, so
// callers finish with the line before running listeners.
BoosterConfig& BoosterHelper::Line(const std::string& booster) {
    auto& lines = GameData::Get().booster_configs;
    BoosterConfig* first = nullptr;
    bool repeated = false;
    for (BoosterConfig& line : lines) {
        if (line.booster != booster) continue;
        if (!first)
            first = &line;
        else
            repeated = true;
    }
    // insert reports true only the first time an id goes in, which limits the warning to one per
    // id.
    if (repeated && WarnedRepeats().insert(booster).second)
        mx::log::Warningf("[Booster] the record holds {} more than once; the first line counts", booster);
    if (first) return *first;
    // The table is read only for an id new to the record.
    lines.push_back({booster, DefaultNumber(booster)});
    GameData::SaveAtEndOfFrame();
    return lines.back();
}

void BoosterHelper::BoosterInitialized(const std::string& booster) {
    Line(booster);
}

int BoosterHelper::GetBoosterNumber(const std::string& booster) {
    return std::max(0, Line(booster).number);
}

// Takes 64 bits so that callers can pass a raw sum: 2147483647 plus 1 arrives as 2147483648 and is
// stored as 2147483647, while -5 is stored as 0.
void BoosterHelper::Store(BoosterConfig& line, long long value, std::string_view why) {
    if (value < 0 || value > INT_MAX) {
        mx::log::Warningf("[Booster] {} of {} would make {}; kept within 0..{}", why, line.booster, value,
                          INT_MAX);
        value = std::clamp<long long>(value, 0, INT_MAX);
    }
    line.number = static_cast<int>(value);
    GameData::SaveAtEndOfFrame();
}

// With 5 owned, a price of 5 leaves 0 and a price of 6 changes nothing. A price of 0 succeeds, and
// still saves and tells the listeners.
bool BoosterHelper::UseBooster(const std::string& booster, int number) {
    if (number < 0) {
        mx::log::Errorf("[Booster] a price of {} {} is refused", number, booster);
        return false;
    }
    BoosterConfig& line = Line(booster);
    const int have = std::max(0, line.number);
    if (have < number) return false;
    Store(line, static_cast<long long>(have) - number, "spending");
    // The line is not touched after this call, because a listener may add an id and move it.
    BoosterInvoke(booster);
    return true;
}

// A damaged line counts as 0 before the sum, so -3 credited with 5 x 2 becomes 10. The product is
// widened first: 2000000000 x 2 would overflow an int, but here it reaches Store intact and is
// clamped.
void BoosterHelper::RecordBooster(const std::string& booster, int number, int multiple, bool booster_invoke) {
    BoosterConfig& line = Line(booster);
    const long long have = std::max(0, line.number);
    Store(line, have + static_cast<long long>(number) * multiple, "a credit");
    if (booster_invoke) BoosterInvoke(booster);
}

void BoosterHelper::RecordBooster(const BoosterConfig* booster_config, int multiple, bool booster_invoke) {
    if (booster_config)
        RecordBooster(booster_config->booster, booster_config->number, multiple, booster_invoke);
}

void BoosterHelper::RecordBoosters(const std::vector<BoosterConfig>& boosters_config, int multiple,
                                   bool booster_invoke) {
    // A copy: a listener may change the caller's list while it is being paid.
    const std::vector<BoosterConfig> lines = boosters_config;
    for (const BoosterConfig& line : lines) RecordBooster(&line, multiple, booster_invoke);
}

void BoosterHelper::RecordBoosterCoins(int number, int multiple, bool booster_invoke) {
    RecordBooster(kCoins, number, multiple, booster_invoke);
}

void BoosterHelper::RecordBoosterShell(int number, int multiple, bool booster_invoke) {
    RecordBooster(kShell, number, multiple, booster_invoke);
}

void BoosterHelper::AddBoosterListener(const std::string& booster, int group,
                                       std::function<void()> change_action, const mx::Component* owner) {
    Boosterlistener listener;
    listener.group = group;
    listener.booster = booster;
    listener.change_action = std::move(change_action);
    // An empty weak reference alone could mean either no owner or a destroyed one; has_owner keeps
    // the two apart.
    if (owner) {
        listener.owner = const_cast<mx::Component*>(owner);
        listener.has_owner = true;
    }
    boosterlisteners.push_back(std::move(listener));
}

void BoosterHelper::RemoveBoosterListener(int group) {
    std::erase_if(boosterlisteners, [group](const Boosterlistener& l) { return l.group == group; });
}

// The copy lets a callback add or remove listeners without breaking the loop. One removed during
// the pass is still called this time, and one added waits for the next change.
void BoosterHelper::BoosterInvoke(const std::string& booster) {
    std::vector<Boosterlistener> snapshot;
    for (const Boosterlistener& l : boosterlisteners)
        if (l.booster == booster) snapshot.push_back(l);
    for (const Boosterlistener& l : snapshot) {
        if (!l.change_action) continue;
        // Checked just before each call, since an earlier callback in the same pass may have
        // destroyed this owner.
        if (l.has_owner) {
            const mx::Component* owner = l.owner.Get();
            if (!owner || owner->IsPendingDestroy()) continue;
        }
        l.change_action();
    }
}

void BoosterHelper::ResetForTests() {
    boosterlisteners.clear();
    WarnedRepeats().clear();
}
