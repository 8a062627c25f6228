// Card numbers, the deal description's list and JSON forms, dates, and the result record.

#include <gtest/gtest.h>

#include <numeric>

#include "CoreTestSupport.hpp"
#include "board/core/Card.hpp"
#include "board/core/DateTime.hpp"
#include "board/core/SolitaireResult.hpp"
#include "board/core/SolitaireResultEvent.hpp"
#include "board/core/SolitaireStart.hpp"

namespace board {
namespace {

using coretest::LogCapture;

// Cards run from 1 to 52 in blocks of thirteen per suit: suit is (card - 1) / 13 and rank is (card
// - 1) % 13, both from 0. Card 27 gives 26, so suit 2, rank 0.
TEST(Cards, SuitRankColourAndLink) {
    struct Case {
        int card, suit, rank;
    } cases[] = {{1, 0, 0}, {13, 0, 12}, {14, 1, 0}, {27, 2, 0}, {52, 3, 12}};
    for (auto c : cases) {
        EXPECT_EQ(PokerSuit(c.card), c.suit) << c.card;
        EXPECT_EQ(PokerRank(c.card), c.rank) << c.card;
    }
    // Cards 1, 14 and 27 are the aces of suits 0, 1 and 2, so suits 0 and 2 share a colour and
    // suit 1 has the other.
    EXPECT_EQ(PokerColour(1), PokerColour(27));
    EXPECT_NE(PokerColour(1), PokerColour(14));

    EXPECT_TRUE(LinkPoker(13, 25));   // king of suit 0 takes the queen of suit 1
    EXPECT_FALSE(LinkPoker(13, 38));  // not the queen of suit 2 (same colour)
    for (int other = 1; other <= 52; ++other)
        EXPECT_FALSE(LinkPoker(1, other)) << other;  // an ace links nothing
}

// The reversed list 52..1 is dealt pile by pile, not row by row: pile 0 takes 52, pile 1 takes 51
// and 50, and so on until pile 6 ends with 25. That uses 28 cards, and the remaining 24 form the
// stock, whose last element is its top.
TEST(DealFromList, OneBasedAndZeroBasedGiveTheSameLayout) {
    std::vector<int> one(52), zero(52);
    std::iota(one.begin(), one.end(), 1);
    std::iota(zero.begin(), zero.end(), 0);
    auto a = SolitaireStart::FromList(one, false);
    auto b = SolitaireStart::FromList(zero, true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->normal_pokers[0], (std::vector<int>{52}));
    EXPECT_EQ(a->normal_pokers[1], (std::vector<int>{51, 50}));
    EXPECT_EQ(a->normal_pokers[6], (std::vector<int>{31, 30, 29, 28, 27, 26, 25}));
    ASSERT_EQ(a->next_hide_pokers.size(), 24u);
    EXPECT_EQ(a->next_hide_pokers.front(), 24);
    EXPECT_EQ(a->next_hide_pokers.back(), 1);  // card 1 on top of the stock
    EXPECT_TRUE(a->next_open_pokers.empty());
    EXPECT_TRUE(a->collect_pokers.empty());
    EXPECT_EQ(a->normal_pokers, b->normal_pokers);
    EXPECT_EQ(a->next_hide_pokers, b->next_hide_pokers);
    EXPECT_EQ(one.front(), 52);   // the deal lists rely on the list being reversed in place
    EXPECT_EQ(zero.front(), 52);  // and shifted to 1..52
    EXPECT_FALSE(a->three_hand_mode);
    EXPECT_TRUE(b->three_hand_mode);  // the draw mode is the player's setting
}

TEST(DealJson, RoundTripsToIdenticalText) {
    // The fields below get values other than their defaults, so one that is lost in writing or
    // reading changes the second text.
    SolitaireStart s = coretest::FreshDeal(7, true);
    s.three_hand_mode_setting = false;  // the field is not written; the key carries three_hand_mode
    s.play_time = 61;
    s.play_moves = 9;
    s.play_scores = 40;
    s.player_start = true;
    s.daily_challenges = true;
    s.daily_challenge_date = *DateTime::ParseRoundTrip("2026-12-27T13:05:01.1234567+01:00");
    // The key z stands before a on purpose: the nested object has to keep its order, since sorted
    // keys would change the text.
    s.string_start = nlohmann::ordered_json::parse(R"({"z":1,"a":[-3,2]})");
    std::string text = s.ToJsonString();
    EXPECT_EQ(text.find(' '), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix,
    // and with it the order of the first keys.
    EXPECT_EQ(
        text.rfind(R"({"three_hand_mode_setting":true,"reverse_clone_data":false,"next_open_pokers":[])", 0),
        0u);

    auto back = SolitaireStart::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->three_hand_mode);
    EXPECT_FALSE(back->three_hand_mode_setting);
    EXPECT_EQ(back->ToJsonString(), text);
}

// Side fields of the wrong type fall back to their defaults and the deal still loads; 12.5 becomes
// 0, not 12. The card lists are held to a stricter rule: a bad one refuses the whole deal.
TEST(DealJson, LenientFields) {
    SolitaireStart s = coretest::FreshDeal(3);
    auto j = nlohmann::ordered_json::parse(s.ToJsonString());
    j["play_time"] = 12.5;
    j["play_moves"] = "7";
    j["play_scores"] = 4294967296LL;  // outside 32 bits
    j["string_buffer"] = nullptr;
    j["string_start"] = nlohmann::ordered_json::array();  // not an object
    j["daily_challenge_date"] = "27/12/2026";
    j["player_start"] = 1;  // only true is true
    j.erase("daily_challenges");
    auto back = SolitaireStart::FromJson(j.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->play_time, 0);
    EXPECT_EQ(back->play_moves, 0);
    EXPECT_EQ(back->play_scores, 0);
    EXPECT_FALSE(back->string_buffer.has_value());
    EXPECT_FALSE(back->string_start.has_value());
    EXPECT_EQ(back->daily_challenge_date.ticks, 0);
    EXPECT_EQ(back->daily_challenge_date.ToRoundTrip(), "0001-01-01T00:00:00.0000000");
    EXPECT_FALSE(back->player_start);
    EXPECT_FALSE(back->daily_challenges);
}

// Offsets are in minutes, so -330 is written as -05:30. The clock time is written as given, not
// shifted by the offset, and the fraction has seven digits, one unit being a tick of 100
// nanoseconds.
TEST(DateText, EachKindWritesItsSuffixAndReadsBack) {
    struct Case {
        DateKind kind;
        int offset;
        const char* text;
    } cases[] = {
        {DateKind::Utc, 0, "2026-12-27T13:05:01.1234567Z"},
        {DateKind::Local, 60, "2026-12-27T13:05:01.1234567+01:00"},
        {DateKind::Local, -330, "2026-12-27T13:05:01.1234567-05:30"},
        {DateKind::Unspecified, 0, "2026-12-27T13:05:01.1234567"},
    };
    for (auto c : cases) {
        auto t = DateTime::FromCivil(2026, 12, 27, 13, 5, 1, 1234567, c.kind, c.offset);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->ToRoundTrip(), c.text);
        EXPECT_EQ(DateTime::ParseRoundTrip(c.text), t) << c.text;
    }
    // Ticks count from 0001-01-01: the Unix epoch is 621355968000000000.
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1)->ticks, 621'355'968'000'000'000);
    // A date alone reads as midnight with no zone, hence no suffix when written back.
    EXPECT_EQ(DateTime::ParseRoundTrip("2026-12-27")->ToRoundTrip(), "2026-12-27T00:00:00.0000000");
    // In turn: empty text, a day the month lacks, hour 24, a point with no digits after it, year
    // 0, text after the suffix, and an offset with a one-digit hour.
    for (const char* bad : {"", "2026-02-30T00:00:00", "2026-12-27T24:00:00", "2026-12-27T13:05:01.",
                            "0000-01-01", "2026-12-27T13:05:01Zjunk", "2026-12-27T13:05:01+1:00"})
        EXPECT_FALSE(DateTime::ParseRoundTrip(bad)) << bad;
}

TEST(DealRefusal, EachRefusedInputLogsOneLine) {
    SolitaireStart good = coretest::FreshDeal(5);
    // Parses the good deal afresh for each case, so every text carries exactly one change.
    auto with = [&](auto change) {
        auto j = nlohmann::ordered_json::parse(good.ToJsonString());
        change(j);
        return j.dump();
    };
    const std::string cases[] = {
        "not json",
        "[1,2,3]",
        with([](auto& j) { j.erase("normal_pokers"); }),
        with([](auto& j) { j["next_hide_pokers"] = "1,2"; }),
        with([](auto& j) { j["next_hide_pokers"].erase(0); }),                       // 51 cards
        with([](auto& j) { j["next_hide_pokers"][0] = j["next_hide_pokers"][1]; }),  // a card twice
        with([](auto& j) { j["next_hide_pokers"][0] = 1.5; }),                       // not a number of a card
        with([](auto& j) {
            // The added list is empty, so all 52 cards are still there and the number of lists
            // alone is wrong.
            j["normal_pokers"].push_back(nlohmann::ordered_json::array());
        }),  // 8 tableau lists
        with([](auto& j) { j["normal_pokers"].erase(6); }),
        with([](auto& j) {  // 5 foundation lists
            j["collect_pokers"] = nlohmann::ordered_json::array({{}, {}, {}, {}, {}});
        }),
        with([](auto& j) {  // a fresh deal with a waste card
            // Moves the stock's top card to the waste. Each card still occurs once, so a check of
            // the cards alone would let this through.
            j["next_open_pokers"].push_back(j["next_hide_pokers"].back());
            j["next_hide_pokers"].erase(j["next_hide_pokers"].size() - 1);
        }),
    };
    for (const auto& text : cases) {
        // A new capture for each text, so the count of one line is for this refusal only.
        LogCapture log;
        EXPECT_FALSE(SolitaireStart::FromJson(text)) << text;
        EXPECT_EQ(log.lines.size(), 1u) << text;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
    }

    // Snapshots: a foundation out of order, and a face-down card above a face-up one.
    coretest::Layout bad_foundation;
    // The ace of suit 0 followed by its 3, with the 2 left out.
    bad_foundation.foundations[0] = {1, 3};
    coretest::Layout buried;
    // Negative numbers are face-down cards and the last element is the top, so card 6 lies face
    // down on the open card 5.
    buried.tableau[0] = {5, -6};
    for (const auto& layout : {bad_foundation, buried}) {
        LogCapture log;
        std::string text = coretest::Position(layout).ToJsonString();
        EXPECT_FALSE(SolitaireStart::FromJson(text)) << text;
        EXPECT_EQ(log.lines.size(), 1u);
        SeededRandom r(1);
        // Start checks the position itself and does not rely on FromJson having done so. Its own
        // line brings the log from one to two.
        EXPECT_FALSE(Game::Start(coretest::Position(layout), {}, r));  // the board refuses it too
        EXPECT_EQ(log.lines.size(), 2u);
    }

    // Fifty-one cards is the wrong number; fifty-two fours is the right number but one card
    // repeated. The loop variable is a copy because FromList changes the list it is given.
    for (std::vector<int> list : {std::vector<int>(51, 1), std::vector<int>(52, 4)}) {
        LogCapture log;
        EXPECT_FALSE(SolitaireStart::FromList(list, false));
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(Result, JsonKeysAreTheFieldNamesInOrder) {
    // The tick count is above 2^53, where a double can no longer hold every integer. The final 1
    // would be lost if the value passed through one.
    SolitaireResult r{638'000'000'000'000'001, true, true, 88, 124, 6123};
    nlohmann::ordered_json j = r;
    EXPECT_EQ(j.dump(),
              R"({"play_ticks":638000000000000001,"three_hand_mode_setting":true,"level_completed":true,)"
              R"("play_moves":88,"play_second":124,"play_score":6123})");
    EXPECT_EQ(j.get<SolitaireResult>(), r);
    // Wrong types and absent keys give 0 or false, while the valid level_completed is kept, so one
    // bad field does not spoil the record.
    auto lenient =
        nlohmann::ordered_json::parse(R"({"play_ticks":"x","level_completed":true,"play_moves":1.5})");
    EXPECT_EQ(lenient.get<SolitaireResult>(), (SolitaireResult{0, false, true, 0, 0, 0}));
}

}  // namespace
}  // namespace board

namespace board {
namespace {

// The first listener adds play_moves to its mark, which shows that the record reaches it: 1 + 10
// gives 11, then 1 + 0 gives 1. The second is called once and is absent from the next round.
TEST(ResultEvent, ListenersAreCalledInOrderAndCanLeave) {
    SolitaireResultEvent event;
    std::vector<int> calls;
    int second = 0;
    event.AddListener([&](const SolitaireResult& r) { calls.push_back(1 + r.play_moves); });
    // Captured by reference, because the id is known only after AddListener returns; it is set by
    // the time Invoke runs the listener. Removing an entry during the call must not make Invoke
    // skip the third one.
    second = event.AddListener([&](const SolitaireResult&) {
        calls.push_back(2);
        event.RemoveListener(second);  // leaving while being called
    });
    event.AddListener([&](const SolitaireResult&) { calls.push_back(3); });
    event.Invoke(SolitaireResult{0, false, true, 10, 0, 0});
    event.Invoke(SolitaireResult{});
    EXPECT_EQ(calls, (std::vector<int>{11, 2, 3, 1, 3}));
    event.RemoveAllListeners();
    event.Invoke(SolitaireResult{});
    // Still the five calls from before, so the last Invoke reached nobody.
    EXPECT_EQ(calls.size(), 5u);
}

}  // namespace
}  // namespace board
