#pragma once
// Saved state of one aquarium (an element of GameData.aquarium_datas): its fish counts in
// order of first lookup, collection claims, capsule-machine stock and counters. The
// operations here touch this record only; catalogue-aware ones live in MyAquariumHelper.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquarium/FishData.hpp"
#include "framework/Serializer.hpp"

class AquariumData {
public:
    std::string string_aquarium;
    int history_limit = 0;  // highest total of owned copies ever reached here
    std::vector<FishData> string_fishes;
    std::optional<std::vector<int>> collect_completes;  // claimed reward numbers, from 1; unset when new
    int collect_count_view = 0;
    int fishing_count = 0;
    int last_new_fishing_count = 0;
    int next_new_fishing_count = 0;
    int next_refresh_fishing_count = 0;
    std::vector<std::string> gashapon_fishes;
    int gashapon_no_new_fish = 0;
    int gashapon_eqic = 0;
    bool gashapon_first = false;

    AquariumData() = default;
    explicit AquariumData(std::string id) : string_aquarium(std::move(id)) {}

    // Each owned fish id repeated fish_number times, in record order.
    std::vector<std::string> GetFishes() const;
    // The same with the copies placed in the tank.
    std::vector<std::string> GetFishesInAquarium() const;
    // The fish's record, appended with zero counts when missing. The reference lasts
    // until the next record is appended.
    FishData& GetFishData(std::string_view string_fish);
    // Copies placed in the tank; negative counts count as 0.
    int FishCountInAquarium() const;
    // Owns at least one copy (creates the fish's record when missing).
    bool IsFishUnlock(std::string_view string_fish);
    // One more copy owned; history_limit follows the new total. False (warned), and
    // nothing changes, when the count already stands at the int limit.
    bool AppendFish(std::string_view string_fish);
    bool IsCollectionComplete(int index) const;
    // Records a claimed reward number (no test for a repeat).
    void CollectionComplete(int index);
    // Distinct owned fish that `counts` accepts (the catalogue's normal fish of this
    // aquarium; MyAquariumHelper asks it).
    int GetUnlockFishCountExcEpic(const std::function<bool(std::string_view)>& counts) const;

    static constexpr auto Fields() {
        using A = AquariumData;
        return std::tuple{serializer::Field{"string_aquarium", &A::string_aquarium},
                          serializer::Field{"history_limit", &A::history_limit},
                          serializer::Field{"string_fishes", &A::string_fishes},
                          serializer::Field{"collect_completes", &A::collect_completes},
                          serializer::Field{"collect_count_view", &A::collect_count_view},
                          serializer::Field{"fishing_count", &A::fishing_count},
                          serializer::Field{"last_new_fishing_count", &A::last_new_fishing_count},
                          serializer::Field{"next_new_fishing_count", &A::next_new_fishing_count},
                          serializer::Field{"next_refresh_fishing_count", &A::next_refresh_fishing_count},
                          serializer::Field{"gashapon_fishes", &A::gashapon_fishes},
                          serializer::Field{"gashapon_no_new_fish", &A::gashapon_no_new_fish},
                          serializer::Field{"gashapon_eqic", &A::gashapon_eqic},
                          serializer::Field{"gashapon_first", &A::gashapon_first}};
    }
    bool operator==(const AquariumData&) const = default;
};
