/*
 * Builds a deal description from a plain card list or from JSON text, writes it back as JSON, and
 * decides whether its piles make a whole deal. Both factories fill a local object and hand it out
 * only after Validate returns an empty string, so a half-read description does not reach the
 * caller. Validate picks its rules by reverse_clone_data: a snapshot may have cards on the waste
 * and foundations, a fresh deal may not.
 */
#include "board/core/SolitaireStart.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "board/core/Card.hpp"
#include "board/core/CoreLog.hpp"
#include "board/core/JsonRead.hpp"

namespace board {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kTableauLists = 7;
constexpr std::size_t kFoundationLists = 4;

int ElementInt(const Json& j) {
    return static_cast<int>(json_read::WholeNumber(j, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

bool ReadList(const Json& j, std::vector<int>& out) {
    if (!j.is_array()) return false;
    out.clear();
    out.reserve(j.size());
    for (const auto& e : j) out.push_back(ElementInt(e));
    return true;
}

// One bad inner list fails the whole read and leaves out partly filled, which FromJson can afford
// because it then drops the object.
bool ReadLists(const Json& j, std::vector<std::vector<int>>& out) {
    if (!j.is_array()) return false;
    out.clear();
    for (const auto& e : j) {
        out.emplace_back();
        if (!ReadList(e, out.back())) return false;
    }
    return true;
}

}  // namespace

std::string SolitaireStart::Validate() const {
    if (normal_pokers.size() != kTableauLists)
        return "needs 7 tableau lists, has " + std::to_string(normal_pokers.size());
    if (collect_pokers.size() > kFoundationLists)
        return "has " + std::to_string(collect_pokers.size()) + " foundation lists";
    std::array<int, kCardCount + 1> seen{};
    int total = 0;
    auto count = [&](int n) -> bool {
        ++total;
        // IsCard has to come first: it keeps a number out of range from indexing seen. The
        // post-increment yields 0 the first time a card turns up and a nonzero count on a repeat.
        if (!IsCard(n) || seen[static_cast<std::size_t>(n)]++) return false;
        return true;
    };
    for (const auto& pile : normal_pokers) {
        bool face_up_seen = false;
        for (int n : pile) {
            if (!count(n < 0 ? -n : n)) return "card " + std::to_string(n) + " is not a card or comes twice";
            // Going bottom to top, a pile may change from face-down to face-up once: -5, -9, 12
            // passes and -5, 12, -9 is refused.
            if (reverse_clone_data) {
                if (n > 0)
                    face_up_seen = true;
                else if (face_up_seen)
                    return "a face-down tableau card lies above a face-up one";
            }
        }
    }
    for (const auto& pile : collect_pokers) {
        for (std::size_t i = 0; i < pile.size(); ++i) {
            if (!count(pile[i])) return "card " + std::to_string(pile[i]) + " is not a card or comes twice";
            // The index is the rank wanted, so the third card must have rank 2 and the suit of the
            // pile's first card.
            if (PokerRank(pile[i]) != static_cast<int>(i) || PokerSuit(pile[i]) != PokerSuit(pile[0]))
                return "a foundation is not one suit ascending from the ace";
        }
    }
    for (const auto* list : {&next_open_pokers, &next_hide_pokers})
        for (int n : *list)
            if (!count(n)) return "card " + std::to_string(n) + " is not a card or comes twice";
    // Repeats and bad numbers were refused above, so a total of 52 means that each card is present
    // exactly once.
    if (total != kCardCount) return "holds " + std::to_string(total) + " cards, not 52";
    if (!reverse_clone_data) {
        bool foundations_empty = std::all_of(collect_pokers.begin(), collect_pokers.end(),
                                             [](const auto& p) { return p.empty(); });
        if (!next_open_pokers.empty() || !foundations_empty)
            return "a fresh deal starts with an empty waste and empty foundations";
    }
    return {};
}

std::optional<SolitaireStart> SolitaireStart::FromList(std::vector<int>& random_pokers,
                                                       bool three_hand_mode_setting) {
    // The caller's last number is thus dealt first, to tableau pile 0, and its first number ends
    // up on top of the stock. A list refused below has been reversed as well.
    std::reverse(random_pokers.begin(), random_pokers.end());
    // A 0 belongs only to the 0..51 numbering, so finding one shifts the whole list; otherwise the
    // numbers are taken as 1..52.
    if (std::find(random_pokers.begin(), random_pokers.end(), 0) != random_pokers.end())
        for (int& n : random_pokers) ++n;
    if (random_pokers.size() != static_cast<std::size_t>(kCardCount)) {
        LogError("[Solitaire] refused deal list: " + std::to_string(random_pokers.size()) + " cards, not 52");
        return std::nullopt;
    }
    SolitaireStart start;
    start.three_hand_mode = three_hand_mode_setting;
    start.normal_pokers.resize(kTableauLists);
    std::size_t at = 0;
    // Pile i gets i + 1 cards, 28 in all, which leaves 24 for the stock. The size check above is
    // what keeps at inside the list.
    for (std::size_t i = 0; i < kTableauLists; ++i)
        for (std::size_t k = 0; k <= i; ++k) start.normal_pokers[i].push_back(random_pokers[at++]);
    start.next_hide_pokers.assign(random_pokers.begin() + static_cast<std::ptrdiff_t>(at),
                                  random_pokers.end());
    if (std::string why = start.Validate(); !why.empty()) {
        LogError("[Solitaire] refused deal list: " + why);
        return std::nullopt;
    }
    return start;
}

std::optional<SolitaireStart> SolitaireStart::FromJson(std::string_view content) {
    Json j = Json::parse(content.begin(), content.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogError("[Solitaire] refused deal description: not a JSON object");
        return std::nullopt;
    }
    SolitaireStart s;
    // Picks the flat or the nested reader by the type of out, and gives false for a missing key.
    auto list = [&](const char* key, auto& out) {
        auto it = j.find(key);
        if constexpr (std::is_same_v<std::decay_t<decltype(out)>, std::vector<int>>)
            return it != j.end() && ReadList(*it, out);
        else
            return it != j.end() && ReadLists(*it, out);
    };
    if (!list("next_open_pokers", s.next_open_pokers) || !list("next_hide_pokers", s.next_hide_pokers) ||
        !list("collect_pokers", s.collect_pokers) || !list("normal_pokers", s.normal_pokers)) {
        LogError("[Solitaire] refused deal description: a card list is missing or not an array of numbers");
        return std::nullopt;
    }
    s.three_hand_mode = json_read::Bool(j, "three_hand_mode_setting");
    // Must be read before Validate runs, which chooses its checks by it.
    s.reverse_clone_data = json_read::Bool(j, "reverse_clone_data");
    // Unlike the card lists, an absent or wrong-typed value here keeps its default and the deal is
    // still accepted.
    if (auto it = j.find("string_buffer"); it != j.end() && it->is_array()) s.string_buffer = *it;
    if (auto it = j.find("string_start"); it != j.end() && it->is_object()) s.string_start = *it;
    s.daily_challenges = json_read::Bool(j, "daily_challenges");
    if (auto it = j.find("daily_challenge_date"); it != j.end() && it->is_string())
        s.daily_challenge_date =
            DateTime::ParseRoundTrip(it->get_ref<const std::string&>()).value_or(DateTime{});
    s.play_time = json_read::Int(j, "play_time");
    s.play_moves = json_read::Int(j, "play_moves");
    s.play_scores = json_read::Int(j, "play_scores");
    s.player_start = json_read::Bool(j, "player_start");
    if (std::string why = s.Validate(); !why.empty()) {
        LogError("[Solitaire] refused deal description: " + why);
        return std::nullopt;
    }
    return s;
}

std::string SolitaireStart::ToJsonString() const {
    Json j = Json::object();
    j["three_hand_mode_setting"] = three_hand_mode;
    j["reverse_clone_data"] = reverse_clone_data;
    j["next_open_pokers"] = next_open_pokers;
    j["next_hide_pokers"] = next_hide_pokers;
    j["collect_pokers"] = collect_pokers;
    j["normal_pokers"] = normal_pokers;
    // An absent value is written as null, which FromJson passes over because it is not an array,
    // so it is still absent after a round trip.
    j["string_buffer"] = string_buffer ? *string_buffer : Json(nullptr);
    j["string_start"] = string_start ? *string_start : Json(nullptr);
    j["daily_challenges"] = daily_challenges;
    j["daily_challenge_date"] = daily_challenge_date.ToRoundTrip();
    j["play_time"] = play_time;
    j["play_moves"] = play_moves;
    j["play_scores"] = play_scores;
    j["player_start"] = player_start;
    return j.dump();
}

}  // namespace board
