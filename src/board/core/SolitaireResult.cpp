/*
 * Converts a deal's result to and from JSON. The four public overloads, which nlohmann/json finds
 * by argument-dependent lookup, forward to two templates so that ordered_json and json share one
 * set of keys.
 */
#include "board/core/SolitaireResult.hpp"

#include "board/core/JsonRead.hpp"

namespace board {

namespace {

template <class Json>
void Write(Json& j, const SolitaireResult& r) {
    // Drops whatever j held before.
    j = Json::object();
    j["play_ticks"] = r.play_ticks;
    j["three_hand_mode_setting"] = r.three_hand_mode_setting;
    j["level_completed"] = r.level_completed;
    j["play_moves"] = r.play_moves;
    j["play_second"] = r.play_second;
    j["play_score"] = r.play_score;
}

template <class Json>
void Read(const Json& j, SolitaireResult& r) {
    // Resetting first keeps old values of a reused target from surviving; JSON that is not an
    // object then leaves the defaults.
    r = SolitaireResult{};
    if (!j.is_object()) return;
    r.play_ticks = json_read::Int64(j, "play_ticks");
    r.three_hand_mode_setting = json_read::Bool(j, "three_hand_mode_setting");
    r.level_completed = json_read::Bool(j, "level_completed");
    r.play_moves = json_read::Int(j, "play_moves");
    r.play_second = json_read::Int(j, "play_second");
    r.play_score = json_read::Int(j, "play_score");
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const SolitaireResult& r) {
    Write(j, r);
}
void from_json(const nlohmann::ordered_json& j, SolitaireResult& r) {
    Read(j, r);
}
void to_json(nlohmann::json& j, const SolitaireResult& r) {
    Write(j, r);
}
void from_json(const nlohmann::json& j, SolitaireResult& r) {
    Read(j, r);
}

}  // namespace board
