/*
 * Chooses the card order of the next deal and turns it into a SolitaireStart. Random games use a
 * given first deal if there is one, otherwise a line drawn and removed from the list of the
 * current draw mode; daily games compute an index from the date and leave their list untouched. An
 * empty list or an unparsable line falls back to a shuffle. Both kinds end in
 * SolitaireStart::FromList, whose refusal is passed on as nullopt.
 */
#include "board/core/SolutionPicks.hpp"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "board/core/CoreLog.hpp"
#include "board/core/DealLines.hpp"

namespace board {

namespace {

// The candidates are indexes into list and must not be empty, since one is read unconditionally.
// The chosen line is removed even if it then fails to parse, so it is not tried again.
std::vector<int> Pick(std::vector<std::string>& list, const std::vector<std::size_t>& candidates,
                      bool flagged, IRandom& random) {
    std::size_t at =
        candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    std::string line = list[at];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    // A flagged line starts with two characters, such as "1,", that are not part of the cards. The
    // length test keeps substr within the line, as a start beyond its end would throw.
    auto cards = DealLines::ParseCards(
        flagged ? std::string_view(line).substr(line.size() > 2 ? 2 : line.size()) : std::string_view(line));
    if (!cards) {
        LogError("[Solitaire] deal line is not a deal: " + line);
        return SolutionPicks::Shuffled(random);
    }
    return *cards;
}

}  // namespace

std::vector<int> SolutionPicks::Shuffled(IRandom& random) {
    std::vector<int> cards(52);
    std::iota(cards.begin(), cards.end(), 1);
    // A Fisher-Yates shuffle. The upper bound is exclusive, so i + 1 lets a card stay where it is;
    // without that some orders could not come up.
    for (int i = 51; i > 0; --i)
        std::swap(cards[static_cast<std::size_t>(i)],
                  cards[static_cast<std::size_t>(random.Range(0, i + 1))]);
    return cards;
}

std::vector<int> SolutionPicks::RandomNormalSolution(std::vector<std::string>& normal, bool level_easy,
                                                     IRandom& random) {
    if (normal.empty()) return Shuffled(random);
    std::vector<std::size_t> candidates;
    if (level_easy) {
        LogWarning("[Solution] a random new deal from the easy deals");
        // With position 0, rfind matches only at the start, so a "1," further along the line does
        // not count.
        for (std::size_t i = 0; i < normal.size(); ++i)
            if (normal[i].rfind("1,", 0) == 0) candidates.push_back(i);
        if (candidates.empty()) LogWarning("[Solitaire] no easy deal left; picking from every normal deal");
    } else {
        LogWarning("[Solution] a random new deal from all deals");
    }
    // Still empty both when any deal will do and when the easy ones have run out.
    if (candidates.empty()) {
        candidates.resize(normal.size());
        std::iota(candidates.begin(), candidates.end(), std::size_t{0});
    }
    return Pick(normal, candidates, true, random);
}

std::vector<int> SolutionPicks::RandomThreeSolution(std::vector<std::string>& three, IRandom& random) {
    if (three.empty()) return Shuffled(random);
    std::vector<std::size_t> candidates(three.size());
    std::iota(candidates.begin(), candidates.end(), std::size_t{0});
    return Pick(three, candidates, false, random);
}

int SolutionPicks::TutorialGameNumber(bool three, int normal_play_count, int three_play_count) {
    return (three ? three_play_count : normal_play_count) + 1;
}

std::string SolutionPicks::TutorialAssetName(bool three, int game_number) {
    return std::string("assets/builds/local/levels/") + (three ? "three_hand_mode" : "normal_hand_mode") +
           "/" + std::to_string(game_number) + ".json";
}

std::optional<SolitaireStart> SolutionPicks::RandomSolitaireStart(DealLists& lists, const PickInputs& in,
                                                                  std::optional<std::vector<int>> first_deal,
                                                                  IRandom& random) {
    std::vector<int> cards;
    if (first_deal)
        cards = std::move(*first_deal);
    else if (in.three_hand_mode_setting)
        cards = RandomThreeSolution(lists.three_solitaire_datas, random);
    else
        cards = RandomNormalSolution(lists.normal_solitaire_datas, in.level_easy, random);
    auto start = SolitaireStart::FromList(cards, in.three_hand_mode_setting);
    if (!start) return std::nullopt;
    start->three_hand_mode_setting = in.play_level_tutorial;
    start->button_home = in.play_level_tutorial;
    start->button_new_deal = in.play_level_tutorial;
    return start;
}

long long SolutionPicks::DailyDays(const DateTime& date) {
    using namespace std::chrono;
    // Day numbers counted from 0001-01-01, as the ticks are.
    constexpr long long kFirst =
        (sys_days{year{2020} / January / 1} - sys_days{year{1} / January / 1}).count();
    long long day = date.ticks / DateTime::kTicksPerDay;
    // Division truncates toward zero, so a negative tick count with a remainder needs one day
    // less: -1 tick gives 0, which becomes -1.
    if (date.ticks < 0 && date.ticks % DateTime::kTicksPerDay != 0) --day;
    return day - kFirst;
}

std::size_t SolutionPicks::DailyIndex(const DateTime& date, int play_level, std::size_t count) {
    if (count == 0) return 0;
    // Each day has three consecutive indexes: 2020-01-02 is day 1, so its deals 1 to 3 get 3, 4
    // and 5, and a list of 4 lines wraps them to 3, 0 and 1. Days before 2020 come out negative
    // and are set to 0.
    long long index = play_level + 3 * DailyDays(date) - 1;
    if (index < 0) index = 0;
    return static_cast<std::size_t>(index % static_cast<long long>(count));
}

std::optional<SolitaireStart> SolutionPicks::DailySolitaireStart(const DealLists& lists, const DateTime& date,
                                                                 int play_level, IRandom& random) {
    const auto& daily = lists.daily_solitaire_datas;
    std::vector<int> cards;
    if (daily.empty()) {
        LogWarning("[Solitaire] the daily list is empty; a random deal is dealt");
        cards = Shuffled(random);
    } else {
        std::size_t index = DailyIndex(date, play_level, daily.size());
        LogError("[Solution] daily challenge deal index = " + std::to_string(index));
        auto parsed = DealLines::ParseCards(daily[index]);
        if (!parsed) LogError("[Solitaire] daily line is not a deal: " + daily[index]);
        cards = parsed ? *parsed : Shuffled(random);
    }
    auto start = SolitaireStart::FromList(cards, false);
    if (!start) return std::nullopt;
    start->daily_challenges = true;
    start->three_hand_mode_setting = false;
    // Replaces the false given to FromList: the third deal of a day is played in draw-three mode.
    start->three_hand_mode = play_level > 2;
    start->button_home = true;
    start->button_new_deal = false;
    start->daily_challenge_date = date;
    return start;
}

}  // namespace board
