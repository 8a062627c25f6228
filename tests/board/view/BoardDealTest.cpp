// The deal animation and the start of play: cards fly in from below the screen, the
// tops turn up, input waits for the end, then the counter and the start event follow.

#include "BoardTestSupport.hpp"

#include "board/view/DefaultStack.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/UiTap.hpp"

namespace boardtest {
namespace {

class BoardDealTest : public BoardTest {};

TEST_F(BoardDealTest, CardsComeFromBelowTheTopsTurnAndInputWaitsForTheEnd) {
    std::vector<bool> events;
    Start(Fixture("fresh_deal.json"));
    ListenerHandle h = board_->start_play_event.Add([&events](bool snapshot) { events.push_back(snapshot); });

    // At the end of the first frame: every card invisible and below the screen's bottom edge.
    for (int c : {1, 28, 29, 52}) {
        ASSERT_NE(Card(c), nullptr);
        mx::Vec2 at = mx::UiSystem::WorldToScreen(Card(c)->node(), Card(c)->node()->WorldPosition());
        EXPECT_LT(at.y, -90) << c;
        EXPECT_NEAR(at.x, 540, 1) << c;
    }
    EXPECT_FLOAT_EQ(Card(52)->Alpha(), 0);
    app_.Frames(3);
    EXPECT_TRUE(Heard("send_card"));

    // During the flight a tap on the first card does nothing.
    app_.Seconds(1.0);
    EXPECT_FALSE(board_->Available());
    TapCard(1);
    EXPECT_EQ(PileOf(1), board::Tableau(0));

    // About 2.3 s: playable, the seven tops face up, the rest face down, all in place.
    ASSERT_TRUE(app_.RunUntil([this] { return board_->Available(); }, 3, "end of the deal"));
    const double ended = mx::Time::GameTime();
    for (int i = 0; i < 7; ++i) {
        const auto& pile = board_->game()->piles()[board::Tableau(i)];
        for (std::size_t k = 0; k < pile.Size(); ++k)
            EXPECT_EQ(Card(pile[k])->poker_opening, k + 1 == pile.Size()) << i << "/" << k;
    }
    EXPECT_FLOAT_EQ(Card(52)->Alpha(), 1);
    EXPECT_EQ(Card(52)->node()->position, Card(52)->start_local_position);
    mx::Node* badge = board_->node()->Find("collect_next_layouts/next_layouts/next_remain_poker_background");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(badge->Find("next_remain_pokers")->GetComponent<mx::Label>()->GetText(), "24");

    // start_play_event(false) 0.5 s later, once.
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(app_.RunUntil([&events] { return !events.empty(); }, 2, "start event"));
    EXPECT_NEAR(mx::Time::GameTime() - ended, 0.5, 0.05);
    app_.Seconds(1);
    EXPECT_EQ(events, std::vector<bool>{false});
    EXPECT_TRUE(scene_->GetGraphicRaycaster());
}

TEST_F(BoardDealTest, SnapshotShowsAtOnceAndRaisesTrue) {
    std::vector<bool> events;
    Start(Fixture("run12.json"));
    ListenerHandle h = board_->start_play_event.Add([&events](bool snapshot) { events.push_back(snapshot); });
    EXPECT_FLOAT_EQ(Card(13)->Alpha(), 1);
    app_.Seconds(0.2);
    EXPECT_TRUE(board_->Available());
    app_.Seconds(0.6);
    EXPECT_EQ(events, std::vector<bool>{true});
}

}  // namespace
}  // namespace boardtest
