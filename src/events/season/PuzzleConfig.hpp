#pragma once
// The puzzle table, read once at start-up: round length and grid spacing in days, the
// unlock, the milestones (the last one's puzzle_number is the picture's piece count)
// and the reward fish, one per round in turn.

#include <string>
#include <vector>

class PuzzleItemConfig {
public:
    int puzzle_number = 0;  // pieces that reach this milestone
    int booster_coins = 0;
    bool string_fish = false;  // this milestone also gives the round's fish
};

class PuzzleConfig {
public:
    int duration_days = 0;
    int interval_days = 0;
    int play_level = 0;
    std::vector<PuzzleItemConfig> puzzle_configs;
    std::vector<std::string> string_fishes;  // round r: entry r modulo the count

    // The largest puzzle_number of all milestones (the pieces of the picture).
    int TotalPieces() const;
};
