// Choosing deals from the lists: first deals, random picks without repeats, easy
// picks, daily deals by date, and the reading of the list files.

#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "CoreTestSupport.hpp"
#include "board/core/DealLines.hpp"
#include "board/core/SolutionPicks.hpp"

namespace board {
namespace {

using coretest::LogCapture;

// The flag brings its own comma: Line(1, "1,") gives "1," and then the 52 cards, while the default
// gives the bare form that the daily lists use.
std::string Line(std::uint64_t seed, const char* flag = "") {
    std::string s = flag;
    auto cards = coretest::ShuffledCards(seed);
    for (std::size_t i = 0; i < cards.size(); ++i) s += (i ? "," : "") + std::to_string(cards[i]);
    return s;
}

// The result is dereferenced unchecked, so the arguments must name a real date and time.
DateTime Day(int y, int m, int d, int h = 0, int mi = 0) {
    return *DateTime::FromCivil(y, m, d, h, mi);
}

TEST(Selection, DailyIndexes) {
    struct Case {
        DateTime date;
        int play_level;
        std::size_t count;
        std::size_t index;
    };
    // The index is (3 * days since 1 January 2020 + play_level - 1) mod count. 2 January at level
    // 1 gives 3 * 1 + 0 = 3. 2020 is a leap year, so 1 January 2021 is day 366: 1098 mod 1095 = 3
    // at level 1 and 5 at level 3.
    const Case cases[] = {
        {Day(2020, 1, 2), 1, 1095, 3},
        {Day(2020, 1, 1), 1, 1095, 0},
        {Day(2020, 1, 4), 2, 10, 0},            // (2 + 9 - 1) mod 10
        {Day(2019, 6, 1), 3, 1095, 0},          // before 2020: line 0
        {Day(2020, 1, 1, 23, 59), 2, 1095, 1},  // an afternoon or late hour stays on its day
        {Day(2020, 1, 2, 0, 0), 2, 1095, 4},
        {Day(2021, 1, 1, 13, 0), 1, 1095, (3 * 366) % 1095},
        {Day(2021, 1, 1), 3, 1095, (3 * 366 + 2) % 1095},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SolutionPicks::DailyIndex(c.date, c.play_level, c.count), c.index) << c.date.ToRoundTrip();
}

TEST(Selection, DailyDealsAndTheirDrawModes) {
    LogCapture log;
    DealLists lists;
    for (int i = 0; i < 9; ++i)
        lists.daily_solitaire_datas.push_back(Line(100 + static_cast<std::uint64_t>(i)));
    SeededRandom r(1);
    for (int level = 1; level <= 3; ++level) {
        auto late = SolutionPicks::DailySolitaireStart(lists, Day(2020, 1, 2, 23, 59), level, r);
        auto early = SolutionPicks::DailySolitaireStart(lists, Day(2020, 1, 2, 0, 0), level, r);
        ASSERT_TRUE(late && early);
        EXPECT_EQ(late->normal_pokers, early->normal_pokers);
        // The level alone decides the draw mode here: levels 1 and 2 draw one card, level 3 draws
        // three.
        EXPECT_EQ(late->three_hand_mode, level == 3);
        EXPECT_TRUE(late->daily_challenges);
        EXPECT_FALSE(late->three_hand_mode_setting);
        EXPECT_TRUE(late->button_home);
        EXPECT_FALSE(late->button_new_deal);
    }
    auto cards = DealLines::ParseCards(lists.daily_solitaire_datas[3]);
    std::vector<int> copy = *cards;
    auto expect = SolitaireStart::FromList(copy, false);
    auto got = SolutionPicks::DailySolitaireStart(lists, Day(2020, 1, 2), 1, r);
    EXPECT_EQ(got->normal_pokers, expect->normal_pokers);
    EXPECT_EQ(got->daily_challenge_date, Day(2020, 1, 2));
}

TEST(Selection, FirstDealsGoByEachModesGameNumber) {
    // The two numbers are the counts for draw one and draw three. The mode picks its own and adds
    // one: 0 + 1 = 1 and 5 + 1 = 6.
    EXPECT_EQ(SolutionPicks::TutorialGameNumber(false, 0, 5), 1);
    EXPECT_EQ(SolutionPicks::TutorialGameNumber(true, 0, 5), 6);
    EXPECT_EQ(SolutionPicks::TutorialAssetName(false, 1),
              "assets/builds/local/levels/normal_hand_mode/1.json");
    EXPECT_EQ(SolutionPicks::TutorialAssetName(true, 2), "assets/builds/local/levels/three_hand_mode/2.json");

    DealLists lists;
    lists.normal_solitaire_datas = {Line(1, "1,")};
    SeededRandom r(1);
    // Shuffled from another seed than the list's only line, so the check below can tell which of
    // the two was dealt.
    std::vector<int> first = coretest::ShuffledCards(9);
    PickInputs in;
    auto s = SolutionPicks::RandomSolitaireStart(lists, in, first, r);
    std::vector<int> copy = first;
    EXPECT_EQ(s->normal_pokers, SolitaireStart::FromList(copy, false)->normal_pokers);
    EXPECT_EQ(lists.normal_solitaire_datas.size(), 1u);  // the list is untouched
    EXPECT_FALSE(s->button_home || s->button_new_deal || s->three_hand_mode_setting);  // the very first deal
    // With the tutorial flag set the buttons and the mode setting appear, and the draw mode now
    // follows the player's setting.
    in.play_level_tutorial = true;
    in.three_hand_mode_setting = true;
    s = SolutionPicks::RandomSolitaireStart(lists, in, std::nullopt, r);
    EXPECT_TRUE(s->three_hand_mode && s->button_home && s->button_new_deal && s->three_hand_mode_setting);
}

TEST(Selection, NoRepeatUntilTheListIsEmptyAndEasyPicks) {
    LogCapture log;
    SeededRandom r(4);
    std::vector<std::string> normal;
    // The first four lines carry the easy flag "1,", the other eight "0,".
    for (int i = 0; i < 12; ++i) normal.push_back(Line(static_cast<std::uint64_t>(i), i < 4 ? "1," : "0,"));
    std::set<std::vector<int>> easy_deals;
    // substr(2) cuts off the flag and its comma, because ParseCards is given card numbers only.
    for (int i = 0; i < 4; ++i)
        easy_deals.insert(*DealLines::ParseCards(normal[static_cast<std::size_t>(i)].substr(2)));

    std::set<std::vector<int>> seen;
    for (int i = 0; i < 4; ++i) {
        auto d = SolutionPicks::RandomNormalSolution(normal, true, r);
        EXPECT_TRUE(easy_deals.count(d)) << "an easy pick took a hard deal";
        // insert reports false for a deal already in the set, so this fails on a repeat.
        EXPECT_TRUE(seen.insert(d).second);
    }
    // No easy line left: the whole list, with a warning.
    int warnings = log.Count(LogLevel::Warning);
    // The fifth easy pick has to come from the eight lines flagged "0,".
    auto d = SolutionPicks::RandomNormalSolution(normal, true, r);
    EXPECT_TRUE(seen.insert(d).second);
    EXPECT_EQ(log.Count(LogLevel::Warning), warnings + 2);
    // Each pick removes its line from the list, which is what ends this loop. The totals are 4
    // easy picks, 1 fallback and 7 here, 12 in all.
    while (!normal.empty())
        EXPECT_TRUE(seen.insert(SolutionPicks::RandomNormalSolution(normal, false, r)).second);
    EXPECT_EQ(seen.size(), 12u);
    // Empty list: a shuffle.
    auto shuffled = SolutionPicks::RandomNormalSolution(normal, false, r);
    // The order is random, so only the content is compared: sorted, it must be 1 to 52, each once.
    std::sort(shuffled.begin(), shuffled.end());
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 1);
    EXPECT_EQ(shuffled, deck);
}

TEST(Selection, BadLinesAreSkippedWithOneWarningPerFile) {
    LogCapture log;
    std::string good = Line(3);
    std::string zero_based;
    // Cards numbered 0 to 51 instead of 1 to 52, which the reader also accepts.
    for (int i = 0; i < 52; ++i) zero_based += (i ? "," : "") + std::to_string(i);
    std::string text = "1," + good + "\r\n" +                             // CR stripped
                       "\n" +                                             // blank
                       "2," + good + "\n" +                               // bad flag
                       good + "\n" +                                      // no flag
                       "0," + good.substr(0, good.rfind(',')) + "\n" +    // 51 cards
                       "0,1," + good.substr(good.find(',') + 1) + "\n" +  // a card twice (maybe)
                       "0," + zero_based;
    std::vector<std::string> out;
    int skipped = DealLines::Append(text, "solitaire_normal_data_1.csv", true, out);
    // The line made to hold a card twice puts 1 in place of the first card. If the shuffle already
    // starts with 1, nothing changes, the line is a proper deal and three lines are kept instead
    // of two.
    ASSERT_EQ(out.size(), 2u + (good.rfind("1,", 0) == 0 ? 1u : 0u));
    EXPECT_EQ(out[0], "1," + good);
    // The zero-based line is stored as written, not renumbered, and is read although no line break
    // follows it.
    EXPECT_EQ(out.back(), "0," + zero_based);
    EXPECT_GE(skipped, 4);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_NE(log.lines[0].second.find("solitaire_normal_data_1.csv: " + std::to_string(skipped) +
                                       " lines are not deals, the first at line 2"),
              std::string::npos)
        << log.lines[0].second;

    std::vector<std::string> daily;
    // With false the lines carry no flag, so the bare form refused above is a deal here. Two lines
    // cannot fill a day of three levels, which CheckDaily reports.
    EXPECT_EQ(DealLines::Append(good + "\n" + good, "daily", false, daily), 0);
    DealLines::CheckDaily(daily);
    EXPECT_NE(log.lines.back().second.find("not a multiple of 3"), std::string::npos);

    // Brackets turn the comma-joined cards into a JSON array. Too few cards and text that is not
    // JSON both give an empty result, not an exception.
    EXPECT_TRUE(DealLines::ParseFirstDeal("[" + good + "]", "1.json"));
    EXPECT_FALSE(DealLines::ParseFirstDeal("[1,2,3]", "2.json"));
    EXPECT_FALSE(DealLines::ParseFirstDeal("{oops", "3.json"));
}

}  // namespace
}  // namespace board
