#pragma once
// One calendar day of the daily challenges (an element of GameData.daily_challenges_datas).

#include <string>
#include <vector>

#include "framework/Serializer.hpp"

class DailyChallengesData {
public:
    std::string string_date;  // "year-month-day", no leading zeros: 2021-5-9
    std::vector<int> levels;  // deal numbers 1..3 won that day, in order of first win
    bool unlocked = false;    // unlocked for late play

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"string_date", &DailyChallengesData::string_date},
                          serializer::Field{"levels", &DailyChallengesData::levels},
                          serializer::Field{"unlocked", &DailyChallengesData::unlocked}};
    }
    bool operator==(const DailyChallengesData&) const = default;
};
