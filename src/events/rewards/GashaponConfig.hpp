#pragma once
// The capsule machine settings of "gashapon.csv": unlock, capsules per stock, the refresh
// period in hours and the draw weight of each rarity style, in table order.

#include <optional>
#include <utility>
#include <vector>

class GashaponConfig {
public:
    int play_level = 0;
    int num = 0;
    int refresh_time = 0;  // hours, at least 1
    // style -> weight, in table order; unset when the table is missing.
    std::optional<std::vector<std::pair<int, int>>> FishStyleWeight;
};
