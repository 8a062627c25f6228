/*
 * Expands, finds and updates the per-fish counts of one aquarium. Owned and placed copies are
 * separate numbers on the same fish record, and nothing here checks one against the other.
 * IsFishUnlock and AppendFish go through GetFishData, so even asking about an unknown fish adds a
 * record to the saved list.
 */
#include "aquarium/AquariumData.hpp"

#include <algorithm>
#include <limits>

#include "engine/Log.hpp"

// Counts of 2 for fish A and 1 for fish B give A, A, B; a count of 0 or less adds nothing.
std::vector<std::string> AquariumData::GetFishes() const {
    std::vector<std::string> ids;
    for (const FishData& f : string_fishes)
        for (int i = 0; i < f.fish_number; ++i) ids.push_back(f.string_fish);
    return ids;
}

std::vector<std::string> AquariumData::GetFishesInAquarium() const {
    std::vector<std::string> ids;
    for (const FishData& f : string_fishes)
        for (int i = 0; i < f.fish_number_aquarium; ++i) ids.push_back(f.string_fish);
    return ids;
}

FishData& AquariumData::GetFishData(std::string_view string_fish) {
    for (FishData& f : string_fishes)
        if (f.string_fish == string_fish) return f;
    // Appending may move the whole vector, which makes references from earlier calls invalid.
    FishData& added = string_fishes.emplace_back();
    added.string_fish = std::string(string_fish);
    return added;
}

int AquariumData::FishCountInAquarium() const {
    // Summed in a wider type and then capped, so large counts cannot overflow int.
    long long sum = 0;
    for (const FishData& f : string_fishes) sum += std::max(0, f.fish_number_aquarium);
    return static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

bool AquariumData::IsFishUnlock(std::string_view string_fish) {
    return GetFishData(string_fish).fish_number > 0;
}

bool AquariumData::AppendFish(std::string_view string_fish) {
    FishData& f = GetFishData(string_fish);
    // Tested before the increment, which would overflow at this value.
    if (f.fish_number >= std::numeric_limits<int>::max()) {
        mx::log::Warningf("[Aquarium] {} already owns {} copies of {}; no more are counted", string_aquarium,
                          f.fish_number, string_fish);
        return false;
    }
    ++f.fish_number;
    long long total = 0;
    for (const FishData& each : string_fishes) total += each.fish_number;
    total = std::min<long long>(total, std::numeric_limits<int>::max());
    // Only ever raised here: with a limit of 10, a new total of 8 leaves it at 10.
    history_limit = std::max(history_limit, static_cast<int>(total));
    return true;
}

// An unset list means nothing has been claimed.
bool AquariumData::IsCollectionComplete(int index) const {
    return collect_completes &&
           std::find(collect_completes->begin(), collect_completes->end(), index) != collect_completes->end();
}

// Creates the list on the first claim; a caller that wants no duplicates must ask
// IsCollectionComplete first.
void AquariumData::CollectionComplete(int index) {
    if (!collect_completes) collect_completes.emplace();
    collect_completes->push_back(index);
}

// Counts records, not copies: five copies of one fish add 1. An empty `counts` accepts every owned
// fish.
int AquariumData::GetUnlockFishCountExcEpic(const std::function<bool(std::string_view)>& counts) const {
    int count = 0;
    for (const FishData& f : string_fishes)
        if (f.fish_number > 0 && (!counts || counts(f.string_fish))) ++count;
    return count;
}
