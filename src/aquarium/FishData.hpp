#pragma once
// Saved counts of one fish: copies owned and copies placed in the tank. Kept per aquarium
// (AquariumData.string_fishes) and, for special fish, across aquariums
// (GameData.unique_fishes).

#include <string>

#include "framework/Serializer.hpp"

class FishData {
public:
    std::string string_fish;
    int buy_number = 0;  // kept in the saved form; nothing writes it
    int fish_number = 0;
    int fish_number_aquarium = 0;

    // Copies kept in the collection (owned and not swimming); not saved.
    int fish_number_collect() const { return fish_number - fish_number_aquarium; }

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"string_fish", &FishData::string_fish},
                          serializer::Field{"buy_number", &FishData::buy_number},
                          serializer::Field{"fish_number", &FishData::fish_number},
                          serializer::Field{"fish_number_aquarium", &FishData::fish_number_aquarium}};
    }
    bool operator==(const FishData&) const = default;
};
