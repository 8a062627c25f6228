#pragma once
// The outcome of one deal, as the board reports it and the player record keeps it.
// Fields in declared order; the JSON keys are the field names. play_ticks counts
// 100 ns ticks since 0001-01-01 on the game clock.

#include <cstdint>

#include <nlohmann/json.hpp>

namespace board {

struct SolitaireResult {
    std::int64_t play_ticks = 0;
    bool three_hand_mode_setting = false;  // the deal was played in draw-three mode
    bool level_completed = false;          // won (false: ended with no moves left)
    int play_moves = 0;
    int play_second = 0;  // whole seconds, rounded up
    int play_score = 0;   // win bonus included

    bool operator==(const SolitaireResult&) const = default;
};

// Written in declared order; read leniently: a missing or wrong-typed field reads 0/false.
void to_json(nlohmann::ordered_json& j, const SolitaireResult& r);
void from_json(const nlohmann::ordered_json& j, SolitaireResult& r);
void to_json(nlohmann::json& j, const SolitaireResult& r);
void from_json(const nlohmann::json& j, SolitaireResult& r);

}  // namespace board

// Shared record type, used by name across the game.
using board::SolitaireResult;
