#pragma once
// One fish copy swimming (or being made) in the live aquarium, and the depth band it swims
// in. The spawn queue makes one per copy it sends in; a just-placed fish has no band and
// counts with the first. Shared by the queue's list and the fish's own swimming behaviour,
// so a fish taken back removes exactly its own entry.

#include <memory>
#include <optional>
#include <string>

#include "aquarium/AquariumDepthConfig.hpp"

struct DepthFishConfig {
    std::string string_fish;
    std::optional<AquariumDepthConfig> depth_config;  // none: a fish that joins after being placed
    bool max_depth = false;                           // the last band of the depth table
    bool min_depth = false;                           // the first band, or joined after being placed
};

using DepthFishConfigPtr = std::shared_ptr<DepthFishConfig>;
