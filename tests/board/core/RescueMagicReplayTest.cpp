// The rescue's and the magic card's searches and moves, and the replay snapshot, on the
// rules core alone.

#include <gtest/gtest.h>

#include "CoreTestSupport.hpp"

namespace board::coretest {
namespace {

using Result = Game::ResurrectionResult;
using Piles2 = std::vector<std::vector<int>>;

std::vector<int> Suit(int suit) {
    std::vector<int> cards;
    for (int rank = 0; rank < 13; ++rank) cards.push_back(C(suit, rank));
    return cards;
}

Layout Lay(Piles2 tableau, Piles2 foundations = Piles2(4), std::vector<int> waste = {},
           std::vector<int> stock = {}) {
    Layout l;
    l.tableau = std::move(tableau);
    l.foundations = std::move(foundations);
    l.waste = std::move(waste);
    l.stock = std::move(stock);
    return l;
}

// Every card a search can move, in the order the core would move them one by one.
std::vector<int> MovedCards(const Effects& fx) {
    std::vector<int> out;
    for (const Effect& e : fx)
        if (e.kind == EffectKind::Moved && KindOf(e.to) == PileKind::Foundation) out.push_back(e.card);
    return out;
}

struct SearchCase {
    const char* name;
    Layout layout;
    int card;
    PileId from;
    PileId to;
};

TEST(RescueSearchTest, StagesAndFoundationOrder) {
    const SearchCase cases[] = {
        // Stage 1 (face down in the tableau) before stage 3 (the waste), whatever the pile.
        {"face-down ace before the waste's ace",
         Lay({{}, {}, {}, {-C(0, 0), C(1, 12)}, {}, {}, {}}, Piles2(4), {C(1, 0)}),
         C(0, 0), Tableau(3), Foundation(0)},
        // Foundations 2, 0, 5, 0 cards: tried 2nd, 4th, 1st, 3rd, each against the whole
        // stage, so the heart ace wins over the spade three lying in an earlier pile.
        {"fewest cards first, ties in board order",
         Lay({{-C(2, 5), C(3, 12)}, {-C(0, 2), C(1, 11)}, {-C(1, 0), C(0, 10)}, {}, {}, {}, {}},
             {{C(0, 0), C(0, 1)}, {}, {C(2, 0), C(2, 1), C(2, 2), C(2, 3), C(2, 4)}, {}}),
         C(1, 0), Tableau(2), Foundation(1)},
        {"a face-up tableau card only after the stock and the waste",
         Lay({{C(0, 0)}, {}, {}, {}, {}, {}, {}}, {{}, {}, Suit(2), Suit(3)}, {C(1, 0)}), C(1, 0), kWaste,
         Foundation(0)},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = StartGame(Position(c.layout));
        auto found = g.FindResult();
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, (Result{static_cast<CardId>(c.card), c.to, c.from}));
    }
}

TEST(RescueSearchTest, TheMagicSearchWantsItsRankAndTakesTheTableauFirst) {
    // Every ace is up; a face-down two of the 4th suit lies in the tableau, the other twos
    // in the stock. Foundations tie at one card: board order, each trying the tableau
    // stage first, so only the 4th foundation's two is found there, before any stock card.
    Layout l = Lay({{-C(3, 1), C(0, 12)}, {}, {}, {}, {}, {}, {}}, {{C(0, 0)}, {C(1, 0)}, {C(2, 0)}, {C(3, 0)}});
    Game g = StartGame(Position(l));
    EXPECT_FALSE(g.FindNumberResult(1).has_value());
    EXPECT_FALSE(g.FindNumberResult(3).has_value());
    auto two = g.FindNumberResult(2);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(*two, (Result{static_cast<CardId>(C(3, 1)), Foundation(3), Tableau(0)}));
}

TEST(RescueTest, OneCardUpNoHistoryNoMoveAndLocks) {
    Game g = StartGame(FreshDeal(7));
    // A move first, so there is history to clear.
    g.apply(Move::Tap(kStock));
    Settle(g);
    const int moves = g.moves_system().PlayMoves();
    ASSERT_TRUE(g.step_buffer_system().HasBuffer());
    auto found = g.FindResult();
    ASSERT_TRUE(found.has_value());
    Effects fx = g.Resurrection();
    EXPECT_TRUE(fx.accepted);
    EXPECT_EQ(PileOfCard(g, found->normal_poker), found->collect_stack);
    EXPECT_TRUE(g.piles().FaceUp(found->normal_poker));
    EXPECT_FALSE(g.step_buffer_system().HasBuffer());
    EXPECT_FALSE(g.step_buffer_system().BufferDisabled());
    EXPECT_EQ(g.moves_system().PlayMoves(), moves);
    EXPECT_FALSE(g.disable_system().AvailableUndo());
    EXPECT_FALSE(g.disable_system().AvailableDrag());
    g.tick(0.99);
    EXPECT_FALSE(g.disable_system().AvailableUndo());
    g.tick(0.02);
    EXPECT_TRUE(g.disable_system().AvailableUndo());
    EXPECT_EQ(g.CheckInvariant(), "");
}

TEST(RescueTest, RefusedOutsidePlay) {
    Game g = StartGame(FreshDeal(7));
    g.LevelCompleted();  // the finish has begun
    const Piles before = g.piles();
    EXPECT_FALSE(g.Resurrection().accepted);
    EXPECT_FALSE(g.PlayMagic(2).accepted);
    EXPECT_EQ(g.piles().pile, before.pile);
}

TEST(MagicTest, RemoveTwoSendsAcesThenTwosInTheOrderFound) {
    Game g = StartGame(FreshDeal(11));
    // What the timed searches would find one by one, on a copy.
    Game probe = g;
    std::vector<int> expected;
    for (int rank = 1; rank <= 2; ++rank)
        for (int k = 0; k < 4; ++k) {
            auto f = probe.FindNumberResult(rank);
            if (!f) break;
            expected.push_back(f->normal_poker);
            Effects scratch;
            probe.StepRemovePoker(f->start_stack, f->normal_poker, scratch);
            probe.StepAppendPoker(f->collect_stack, f->normal_poker, scratch, f->start_stack);
        }
    const Effects fx = g.PlayMagic(2);
    EXPECT_TRUE(fx.accepted);
    EXPECT_EQ(MovedCards(fx), expected);
    int aces = 0;
    for (int c : expected) aces += PokerRank(c) == 0;
    EXPECT_EQ(aces, 4);
    for (int c : expected) {
        if (PokerRank(c) == 1) {
            EXPECT_EQ(g.piles()[PileOfCard(g, c)].Size(), 2u);  // onto its own ace
        }
    }
    g.tick(2);  // the last card's points fall due after its flight
    EXPECT_EQ(g.score_system().TotalScore(), 10 * static_cast<int>(expected.size()));
    EXPECT_EQ(g.CheckInvariant(), "");
}

TEST(MagicTest, NoUndoRecordNoFaceDownTopAndRecordingBackOn) {
    for (std::uint64_t seed : {3u, 5u, 8u, 13u}) {
        SCOPED_TRACE(seed);
        Game g = StartGame(FreshDeal(seed));
        g.apply(Move::Tap(kStock));
        Settle(g);
        g.PlayMagic(3);
        EXPECT_FALSE(g.step_buffer_system().HasBuffer());
        EXPECT_FALSE(g.step_buffer_system().BufferDisabled());
        EXPECT_EQ(g.CheckInvariant(), "");  // a tableau top left face down is reported here
        Settle(g);
        // The next move is undoable again.
        g.apply(Move::Tap(kStock));
        EXPECT_TRUE(g.step_buffer_system().HasBuffer());
    }
}

TEST(MagicTest, FindingNothingStillLeavesRecordingOnAndStrengthIsCapped) {
    Layout l = Lay({{C(0, 12)}, {}, {}, {}, {}, {}, {}}, {{C(0, 0)}, {C(1, 0)}, {C(2, 0)}, {C(3, 0)}});
    Game g = StartGame(Position(l));
    const Effects none = g.PlayMagic(1);  // every ace is up already
    EXPECT_TRUE(MovedCards(none).empty());
    EXPECT_FALSE(g.step_buffer_system().BufferDisabled());

    Game all = StartGame(FreshDeal(21));
    const Effects fx = all.PlayMagic(99);  // counts as 13: at most the whole deck
    EXPECT_LE(MovedCards(fx).size(), 52u);
    EXPECT_EQ(all.CheckInvariant(), "");
}

TEST(ReplaySnapshotTest, FreshDrawOneDealForm) {
    Game g = StartGame(FreshDeal(4));
    const nlohmann::ordered_json j = g.StartSnapshot();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"collect_stacks", "normal_stacks", "next_open_stack", "next_hide_stack"}));
    ASSERT_EQ(j["collect_stacks"].size(), 4u);
    for (const auto& f : j["collect_stacks"]) EXPECT_TRUE(f.empty());
    ASSERT_EQ(j["normal_stacks"].size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const auto& pile = j["normal_stacks"][i];
        ASSERT_EQ(pile.size(), i + 1);
        for (std::size_t k = 0; k < pile.size(); ++k) EXPECT_EQ(pile[k].get<int>() > 0, k == i);
    }
    EXPECT_TRUE(j["next_open_stack"].empty());
    ASSERT_EQ(j["next_hide_stack"].size(), 24u);
    for (const auto& c : j["next_hide_stack"]) EXPECT_LT(c.get<int>(), 0);
}

TEST(ReplayTest, BackToTheOpeningLayoutWithEverythingReset) {
    SolitaireStart start = FreshDeal(9);
    start.puzzle_reward_number = 3;
    Game g = StartGame(start);
    const Piles opening = g.piles();
    const nlohmann::ordered_json snapshot = g.StartSnapshot();
    for (int i = 0; i < 6; ++i) {
        g.apply(Move::Tap(kStock));
        g.tick(0.3);
    }
    g.apply(Move::Undo());
    g.tick(30);
    Settle(g);
    ASSERT_GT(g.moves_system().PlayMoves(), 0);
    ASSERT_TRUE(g.Replay(snapshot));
    EXPECT_EQ(g.piles().pile, opening.pile);
    EXPECT_EQ(g.piles().face_up, opening.face_up);
    EXPECT_EQ(g.phase(), Phase::Playing);
    EXPECT_EQ(g.moves_system().PlayMoves(), 0);
    EXPECT_EQ(g.score_system().TotalScore(), 0);
    EXPECT_EQ(g.timing_system().PlaySecond(), 0);
    EXPECT_FALSE(g.step_buffer_system().HasBuffer());
    EXPECT_TRUE(g.disable_system().Available());
    EXPECT_EQ(g.reward_number(TokenKind::Puzzle), 0);
    EXPECT_EQ(g.collect_sound_system().play_sound, 0);
    int tokens = 0;
    for (int c = 1; c <= 52; ++c) tokens += (g.Tokens(static_cast<CardId>(c)) & 1) != 0;
    EXPECT_EQ(tokens, 3);  // the tokens stay on their cards
}

TEST(ReplayTest, RefusedSnapshotsAndAFinishedDealChangeNothing) {
    LogCapture log;
    Game g = StartGame(FreshDeal(2));
    nlohmann::ordered_json snapshot = g.StartSnapshot();
    g.apply(Move::Tap(kStock));
    const Piles now = g.piles();
    nlohmann::ordered_json short_one = snapshot;
    short_one["next_hide_stack"].erase(0);
    nlohmann::ordered_json twice = snapshot;
    twice["next_hide_stack"][0] = twice["next_hide_stack"][1];
    for (const auto& bad : {short_one, twice, nlohmann::ordered_json::array(), nlohmann::ordered_json{{"x", 1}}}) {
        EXPECT_FALSE(g.Replay(bad));
        EXPECT_EQ(g.piles().pile, now.pile);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 4);

    Game won = StartGame(FreshDeal(2));
    won.LevelCompleted();
    EXPECT_FALSE(won.Replay(snapshot));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(won.phase(), Phase::Finishing);
}

}  // namespace
}  // namespace board::coretest
