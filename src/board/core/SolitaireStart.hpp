#pragma once
// What a deal starts from: the cards of every pile, the draw mode, start values of
// clock, moves and score, restore data, screen-button flags and the rewards a win
// pays. Card lists run bottom to top; in a snapshot (reverse_clone_data) a tableau
// number is negative for a face-down card. Only whole deals are accepted: every
// factory refuses anything else with one error line and gives nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/core/DateTime.hpp"

namespace board {

struct SolitaireStart {
    std::vector<int> next_open_pokers;                    // the waste
    std::vector<int> next_hide_pokers;                    // the stock; the last is drawn first
    std::vector<std::vector<int>> collect_pokers;         // foundations 0..3; missing ones start empty
    std::vector<std::vector<int>> normal_pokers;          // tableau piles 0..6
    bool three_hand_mode = false;                         // draw three per stock tap
    bool reverse_clone_data = false;                      // a snapshot of a deal in progress
    std::optional<nlohmann::ordered_json> string_buffer;  // undo history (array)
    std::optional<nlohmann::ordered_json> string_start;   // replay snapshot (object)
    bool daily_challenges = false;
    bool three_hand_mode_setting = false;  // the settings screen offers the draw-mode switch
    bool button_home = false;
    bool button_new_deal = false;
    DateTime daily_challenge_date;
    int play_time = 0;  // seconds
    int play_moves = 0;
    int play_scores = 0;
    bool player_start = false;
    int coin = 0;
    int exp = 0;
    int battle_pass_reward_number = 0;
    int puzzle_reward_number = 0;
    int lucky_card_number = 0;
    int save_fish_number = 0;

    // A fresh deal from 52 card numbers (1..52, or 0..51). As the deal lists expect,
    // the caller's list is reversed in place (and shifted to 1..52). The draw mode is
    // the player's setting, passed in.
    static std::optional<SolitaireStart> FromList(std::vector<int>& random_pokers,
                                                  bool three_hand_mode_setting);

    // Reads the JSON form. Nothing (and one error line) when the text is not JSON, a
    // card list is missing or not an array, or the lists are not a deal.
    static std::optional<SolitaireStart> FromJson(std::string_view content);

    // The compact JSON form, keys in their fixed order. The field three_hand_mode_setting,
    // the button flags and the rewards are not written; the key "three_hand_mode_setting"
    // carries three_hand_mode, as the file format has always had it.
    std::string ToJsonString() const;

    // Empty when the piles are a deal; otherwise why not.
    std::string Validate() const;
};

}  // namespace board

// Shared record type, used by name across the game.
using board::SolitaireStart;
