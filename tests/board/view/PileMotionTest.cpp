// How cards travel between piles on the play screen: the stock's draw of three (curved,
// drawn above the board at L, L + 1, L + 2), the recycle (each card turns over on its way
// back), the foundation's spark for every card sent up, by the player or by the board, and
// the way each pile takes a card back on undo.

#include "BoardTestSupport.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/view/CollectStack.hpp"
#include "engine/Node.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"

namespace boardtest {
namespace {

class PileMotionTest : public BoardTest {
protected:
    // Distance of the card from the straight line between two points of its parent.
    static float OffLine(const NormalPoker* card, mx::Vec3 a, mx::Vec3 b) {
        const mx::Vec3 p = card->node()->position;
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-3f) return 0;
        return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / len;
    }
    static int Order(const NormalPoker* card) {
        const auto* c = card->node()->GetComponent<mx::Canvas>();
        return c && c->override_sorting ? c->sorting_order : -1;
    }
    mx::Node* Spark(int foundation) const {
        return board_->Stack(board::Foundation(foundation))->node()->Find("effect_poker_suit(Clone)");
    }
};

TEST_F(PileMotionTest, DrawOfThreeCurvesEachCardAboveTheBoardInTurn) {
    SolitaireStart three = Fixture("fresh_deal.json");
    three.three_hand_mode = true;
    StartPlayable(three);
    const auto& stock = board_->game()->piles()[board::kStock];
    const int c1 = stock[stock.Size() - 1], c2 = stock[stock.Size() - 2], c3 = stock[stock.Size() - 3];
    board_->OnStockClick();
    ASSERT_EQ(PileOf(c3), board::kWaste);
    const int layer = board_->GetLayer();
    EXPECT_EQ(Order(Card(c1)), layer);
    EXPECT_EQ(Order(Card(c2)), layer + 1);
    EXPECT_EQ(Order(Card(c3)), layer + 2);
    mx::Vec3 from[3], to[3];
    const int drawn[3] = {c1, c2, c3};
    const std::vector<mx::Vec3> slots = board_->Stack(board::kWaste)->Slots(board_->game()->piles());
    for (int k = 0; k < 3; ++k) {
        from[k] = Card(drawn[k])->node()->position;
        to[k] = slots[static_cast<std::size_t>(
            board_->game()->piles()[board::kWaste].Find(static_cast<board::CardId>(drawn[k])))];
    }
    app_.Seconds(0.12);
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(OffLine(Card(drawn[k]), from[k], to[k]), 2.f) << "card " << drawn[k];
    app_.Seconds(0.3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Card(drawn[k])->node()->position, to[k]) << "card " << drawn[k];
        EXPECT_EQ(Order(Card(drawn[k])), -1) << "the lift ends after 0.25 s";
    }
}

TEST_F(PileMotionTest, RecycledCardsTurnOverOnTheirWayBack) {
    // Every other card in the tableau, one face up on each pile; the waste holds three.
    std::vector<std::vector<int>> tableau(7);
    int pile = 0;
    for (int c = 4; c <= 52; ++c) tableau[static_cast<std::size_t>(pile++ % 7)].push_back(-c);
    for (auto& p : tableau) p.back() = -p.back();
    StartPlayable(Layout(tableau, {}, {1, 2, 3}, false));
    board_->OnStockClick();
    ASSERT_EQ(board_->game()->piles()[board::kStock].Size(), 3u);
    for (int c : {1, 2, 3}) {
        EXPECT_FALSE(Card(c)->Available());
        EXPECT_TRUE(Card(c)->Flipping()) << "card " << c << " turns with the animation";
    }
    app_.Seconds(0.15);
    EXPECT_TRUE(Card(1)->poker_front->ActiveSelf()) << "the face still shows halfway";
    app_.Seconds(0.3);
    for (int c : {1, 2, 3}) {
        EXPECT_FALSE(Card(c)->Flipping());
        EXPECT_FALSE(Card(c)->poker_front->ActiveSelf());
        EXPECT_EQ(Card(c)->node()->Parent(), board_->Stack(board::kStock)->node());
        EXPECT_EQ(Card(c)->node()->position, mx::Vec3{});
    }
}

// The spark bursts well beyond its centre in the board's units, whoever sent the card up.
TEST_F(PileMotionTest, EveryCardSentUpSparksOnItsFoundation) {
    auto spread = [](mx::Node* fx) {
        float far = 0;
        for (auto* ps : fx->GetComponentsInChildren<mx::ParticleSystem>())
            for (const mx::Particle& p : ps->Particles()) {
                const mx::Vec2 o = ps->node()->TransformPoint({0, 0});
                const mx::Vec2 w = ps->node()->TransformPoint(p.position);
                const mx::Vec2 ref =
                    fx->Parent()->InverseTransformPoint(w) - fx->Parent()->InverseTransformPoint(o);
                far = std::max(far, std::sqrt(ref.x * ref.x + ref.y * ref.y));
            }
        return far;
    };
    // By a tap.
    StartPlayable(Layout({{1}, {16}}));
    TapCard(1);
    app_.Seconds(0.35);
    ASSERT_NE(Spark(0), nullptr);
    EXPECT_GT(spread(Spark(0)), 20.f);
    // By fast mode, which the board sends up itself.
    StartPlayable(Layout({{-30, 2}, {16}}, {{1}}));
    ASSERT_TRUE(board_->AuxiliaryPoker(board::Tableau(0)));
    EXPECT_EQ(PileOf(2), board::Foundation(0));
    app_.Seconds(0.35);
    EXPECT_NE(Spark(0), nullptr);
}

// A card arriving on a pile: curved or straight, pulsed in scale or not, turning over on the
// way or not. Only a player's move onto the tableau pulses; an undo lays a card back as the
// pile it returns to lays its cards out.
TEST_F(PileMotionTest, EachPileTakesItsCardBackAsItsLayoutSays) {
    std::vector<std::vector<int>> recycled(7);
    for (int c = 4, pile = 0; c <= 52; ++c) recycled[static_cast<std::size_t>(pile++ % 7)].push_back(-c);
    for (auto& p : recycled) p.back() = -p.back();
    struct Travel {
        const char* what;
        SolitaireStart start;
        int tap;    // the card tapped; 0 taps the stock
        bool undo;  // watch the undo of that tap rather than the tap
        int card;
        board::PileId lands;
        bool curved, pulsed, turns;
    };
    const Travel travels[] = {
        {"a queen played onto a king", Layout({{13}, {25}}), 25, false, 25, board::Tableau(0), true, true,
         false},
        {"the queen's undo to its tableau pile", Layout({{13}, {25}}), 25, true, 25, board::Tableau(1), true,
         false, false},
        {"a waste ace's undo from its foundation", Layout({{13}}, {}, {20, 1}), 1, true, 1, board::kWaste,
         false, false, false},
        {"a drawn card's undo to the stock", Layout({{13}}), 0, true, 52, board::kStock, true, false, true},
        {"a recycle's undo back to the waste", Layout(recycled, {}, {1, 2, 3}, false), 0, true, 3,
         board::kWaste, true, false, true},
    };
    for (const Travel& t : travels) {
        SCOPED_TRACE(t.what);
        StartPlayable(t.start);
        if (t.tap)
            TapCard(t.tap);
        else
            TapStock();
        if (t.undo) {
            app_.Seconds(0.35);
            board_->UndoPoker();
        }
        ASSERT_EQ(PileOf(t.card), t.lands);
        NormalPoker* card = Card(t.card);
        const board::Piles& piles = board_->game()->piles();
        const mx::Vec3 from = card->node()->position;
        const mx::Vec3 to = board_->Stack(t.lands)->Slots(
            piles)[static_cast<std::size_t>(piles[t.lands].Find(static_cast<board::CardId>(t.card)))];
        EXPECT_EQ(card->Flipping(), t.turns);
        float off = 0, scale = 0;
        for (int f = 0; f < 12; ++f) {
            app_.Frames(1);
            off = std::max(off, OffLine(card, from, to));
            scale = std::max(scale, card->node()->scale.x);
        }
        if (t.curved)
            EXPECT_GT(off, 2.f);
        else
            EXPECT_LT(off, 0.1f);
        if (t.pulsed)
            EXPECT_GT(scale, 1.1f);
        else
            EXPECT_LT(scale, 1.01f);
        app_.Seconds(0.3);
        EXPECT_EQ(card->node()->position, to);
        EXPECT_EQ(card->node()->Parent(), board_->Stack(t.lands)->node());
    }
}

}  // namespace
}  // namespace boardtest
