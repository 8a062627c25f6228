// Taps: where a tapped card goes, what does nothing, refusals, the stock in draw three,
// the tap and undo locks, and the recycle of a stuck deal.

#include "BoardTestSupport.hpp"

#include "board/view/DefaultStack.hpp"
#include "engine/Node.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace boardtest {
namespace {

class BoardTapsTest : public BoardTest {};

struct TapCase {
    const char* what;
    SolitaireStart layout;
    int card;
    int expected_pile;
    const char* sound;     // nullptr: no sound at all
    bool covered = false;  // no finger reaches it: the tap goes to its handler directly
};

TEST_F(BoardTapsTest, TappedCardGoesToTheFirstAcceptingPileOrNowhere) {
    const int f0 = board::Foundation(0);
    const TapCase cases[] = {
        {"top card fitting a foundation and a pile", Layout({{2}, {16}}, {{1}}), 2, f0, "collect_a_card_1"},
        {"deeper card to the first accepting pile", Layout({{-40, 17, 3}, {}, {}, {5}, {}, {31}}), 17,
         board::Tableau(3), "move_card"},
        {"king at the bottom of pile 2 to empty pile 0", Layout({{}, {}, {13, 25}, {6}}), 13,
         board::Tableau(0), "move_card"},
        {"face-down card", Layout({{-40, 17}, {}, {}, {5}}), 40, board::Tableau(0), nullptr},
        {"waste card under the top", Layout({{6}}, {}, {41, 42}), 41, board::kWaste, nullptr, true},
        {"foundation card under the top", Layout({{6}}, {{1, 2}}), 1, f0, nullptr, true},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartPlayable(c.layout);
        ForgetSounds();
        if (c.covered) {
            mx::PointerEventData e;
            board_->OnPokerClick(Card(c.card), e);
        } else {
            TapCard(c.card);
        }
        EXPECT_EQ(PileOf(c.card), c.expected_pile);
        if (c.sound)
            EXPECT_TRUE(Heard(c.sound));
        else
            EXPECT_TRUE(sounds_.empty());
        app_.Seconds(0.4);
        EXPECT_EQ(board_->game()->CheckInvariant(), "");
    }
    // The run followed the deeper card.
    StartPlayable(Layout({{-40, 17, 3}, {}, {}, {5}, {}, {31}}));
    TapCard(17);
    app_.Seconds(0.4);
    EXPECT_EQ(PileOf(3), board::Tableau(3));
    EXPECT_EQ(Card(3)->node()->Parent(), board_->Stack(board::Tableau(3))->node());
}

TEST_F(BoardTapsTest, RefusalPlaysItsSoundAndShakesTheWholeRun) {
    StartPlayable(Layout({{-40, 17, 3}, {8}}));
    ForgetSounds();
    TapCard(17);
    EXPECT_TRUE(Heard("dont_move_card"));
    app_.Frames(1);
    for (int c : {17, 3}) EXPECT_NE(Card(c)->punch_transform->position, mx::Vec3{}) << c;
    EXPECT_EQ(Card(8)->punch_transform->position, mx::Vec3{});
    app_.Seconds(0.3);
    for (int c : {17, 3}) EXPECT_EQ(Card(c)->punch_transform->position, mx::Vec3{}) << c;
    EXPECT_EQ(PileOf(17), board::Tableau(0));
}

TEST_F(BoardTapsTest, DrawThreeFansWithTheLastOnTopAndQuickTapsDrawOnce) {
    StartPlayable(Fixture("fresh_deal.json"));
    SolitaireStart three = Fixture("fresh_deal.json");
    three.three_hand_mode = true;
    StartPlayable(three);
    // Three taps in 6 frames (0.1 s): the draw lock of 0.125 s lets one through.
    for (int i = 0; i < 3; ++i) TapStock();
    const auto& waste = board_->game()->piles()[board::kWaste];
    ASSERT_EQ(waste.Size(), 3u);
    EXPECT_EQ(waste.Top(), 50);  // the stock's top is 52; the third drawn lies on top
    EXPECT_TRUE(Heard("fan_card"));
    // Undo is refused right after the move, and allowed once 0.25 s have passed.
    board_->UndoPoker();
    EXPECT_EQ(waste.Size(), 3u);
    app_.Seconds(0.3);
    EXPECT_FLOAT_EQ(Card(50)->node()->position.x, 50);
    EXPECT_FLOAT_EQ(Card(51)->node()->position.x, 0);
    EXPECT_FLOAT_EQ(Card(52)->node()->position.x, -50);
    board_->UndoPoker();
    EXPECT_EQ(waste.Size(), 0u);
    app_.Seconds(0.3);
    EXPECT_EQ(Card(50)->node()->Parent(), board_->Stack(board::kStock)->node());
}

// Seven black tops that fit nowhere, no empty pile, no ace or red card in reach.
SolitaireStart Stuck(bool with_waste) {
    std::vector<std::vector<int>> t = {{5}, {7}, {9}, {11}, {31}, {33}, {35}};
    std::vector<int> rest;
    for (int c = 1; c <= 52; ++c)
        if (c != 5 && c != 7 && c != 9 && c != 11 && c != 31 && c != 33 && c != 35 &&
            (with_waste ? c != 12 : true))
            rest.push_back(c);
    for (std::size_t i = 0; i < rest.size(); ++i) t[i % 7].insert(t[i % 7].begin(), -rest[i]);
    return Layout(t, {}, with_waste ? std::vector<int>{12} : std::vector<int>{}, false);
}

TEST_F(BoardTapsTest, EmptyStockTapRecyclesAndAStuckDealReportsOneLoss) {
    StartPlayable(Stuck(false));
    ForgetSounds();
    TapStock();
    EXPECT_TRUE(sounds_.empty());
    EXPECT_TRUE(results_.empty());

    StartPlayable(Stuck(true));
    TapStock();
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_FALSE(results_[0].level_completed);
    EXPECT_EQ(board_->game()->piles()[board::kStock].Size(), 1u);
    EXPECT_TRUE(board_->game()->piles()[board::kWaste].Empty());
    EXPECT_TRUE(Heard("fan_card"));
}

}  // namespace
}  // namespace boardtest
