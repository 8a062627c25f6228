#include <gtest/gtest.h>

#include <array>

#include "ViewTestSupport.hpp"
#include "board/core/Piles.hpp"
#include "board/view/CollectStack.hpp"
#include "board/view/NextHideStack.hpp"
#include "board/view/NextOpenStack.hpp"
#include "board/view/NormalStack.hpp"
#include "engine/ui/Image.hpp"

using namespace viewtest;

namespace {

// Cards 1..n on pile p, the first `down` face down.
void Put(board::Piles& piles, board::PileId p, int first, int count, int down) {
    for (int i = 0; i < count; ++i) {
        const auto c = static_cast<board::CardId>(first + i);
        piles[p].PushBack(c);
        piles.face_up[c] = i >= down;
    }
}

template <class T>
T* MakePile(mx::Node* parent, const char* name, mx::Vec3 at) {
    mx::Node* n = mx::Node::Create(name, parent);
    n->size = {144, 200};
    n->position = at;
    return n->AddComponent<T>();
}

std::vector<float> Ys(const DefaultStack& s) {
    std::vector<float> out;
    for (NormalPoker* p : s.current_pokers) out.push_back(p->node()->position.y);
    return out;
}
std::vector<float> Xs(const DefaultStack& s) {
    std::vector<float> out;
    for (NormalPoker* p : s.current_pokers) out.push_back(p->node()->position.x);
    return out;
}

}  // namespace

using PileLayout = CardTest;

// 6 face-down and 1 face-up: the face-up card hangs at 180; 12 more face-up cards close
// up to 35 apart with 600 of room and to 30 with 400.
TEST_F(PileLayout, TableauSpacingFromTheCoreState) {
    struct Case {
        float safety;
        float spacing;
    };
    for (const Case c : {Case{600, 35}, Case{400, 30}, Case{-600, 30}}) {
        board::Piles piles;
        Put(piles, board::Tableau(0), 1, 7, 6);
        auto* stack = MakePile<NormalStack>(canvas, "normal_stack", {});
        stack->StartSafetyZone(c.safety);
        ASSERT_TRUE(stack->StartStack(0, piles));
        EXPECT_EQ(stack->stack_guid, "normal_stack_0");
        ASSERT_EQ(stack->current_pokers.size(), 7u);
        EXPECT_FLOAT_EQ(stack->current_pokers[6]->node()->position.y, -180);
        EXPECT_TRUE(stack->current_pokers[6]->Available());
        EXPECT_FALSE(stack->current_pokers[5]->Available());
        EXPECT_EQ(stack->current_pokers[6]->start_local_position, (mx::Vec3{0, -180, 0}));

        // Twelve face-up cards arrive from a second pile view.
        board::Piles after = piles;
        auto* other = MakePile<NormalStack>(canvas, "other", {300, 0, 0});
        board::Piles source;
        Put(source, board::Tableau(1), 20, 12, 0);
        ASSERT_TRUE(other->StartStack(1, source));
        std::vector<NormalPoker*> run = other->current_pokers;
        for (NormalPoker* p : run) {
            after[board::Tableau(0)].PushBack(p->Card());
            after.face_up[p->Card()] = true;
        }
        other->Remove(std::span<NormalPoker* const>(run));
        stack->AppendPokers(run, after);
        app.Seconds(0.5);
        const std::vector<float> ys = Ys(*stack);
        ASSERT_EQ(ys.size(), 19u);
        for (std::size_t i = 7; i < ys.size(); ++i)
            EXPECT_NEAR(ys[i - 1] - ys[i], c.spacing, 0.01f) << c.safety << " card " << i;
        EXPECT_EQ(run.front()->node()->Parent(), stack->node());
        EXPECT_EQ(run.front()->node()->scale, (mx::Vec3{1, 1, 1}));
        mx::Destroy(stack->node());
        mx::Destroy(other->node());
        app.Frames(1);
    }
}

// Five waste cards: the top at 50, the next at 0, the rest stacked at -50.
TEST_F(PileLayout, WasteFanAndStockImage) {
    board::Piles piles;
    Put(piles, board::kWaste, 1, 5, 0);
    auto* waste = MakePile<NextOpenStack>(canvas, "next_open_pokers", {});
    ASSERT_TRUE(waste->StartStack(piles));
    EXPECT_EQ(waste->stack_guid, "next_open_stack");
    EXPECT_EQ(Xs(*waste), (std::vector<float>{-50, -50, -50, 0, 50}));
    EXPECT_EQ(waste->current_pokers[4]->start_local_position, (mx::Vec3{50, 0, 0}));
    EXPECT_EQ(waste->HintPosition(waste->current_pokers[0]->node(), piles), (mx::Vec3{50, 0, 0}));

    // One card leaves by a tap: the fan is laid out again, straight.
    NormalPoker* top = waste->Top();
    waste->Remove(top);
    piles[board::kWaste].PopBack();
    waste->RevokePokers(piles);
    app.Seconds(0.5);
    EXPECT_EQ(Xs(*waste), (std::vector<float>{-50, -50, 0, 50}));

    auto* stock_node = mx::Node::Create("next_hide_pokers", canvas);
    stock_node->AddComponent<mx::Image>();
    auto* stock = stock_node->AddComponent<NextHideStack>();
    ASSERT_TRUE(stock->StartStack(false, piles));
    EXPECT_EQ(stock->background_image->SpriteName(), NextHideStack::kImageWithWaste);
    piles[board::kWaste].Clear();
    stock->UpdateBackground(piles);
    EXPECT_EQ(stock->background_image->SpriteName(), NextHideStack::kImageEmptyWaste);
}

// A move cut short (an undo lands mid-flight): every card snaps to the slot the core
// state gives, in the core's pile, with its face state, and stays there.
TEST_F(PileLayout, CutShortMoveSnapsToTheCoreSlot) {
    board::Piles piles;
    Put(piles, board::Tableau(0), 1, 3, 2);
    Put(piles, board::Foundation(0), 40, 1, 0);
    auto* tableau = MakePile<NormalStack>(canvas, "normal_stack", {-300, 0, 0});
    tableau->StartSafetyZone(600);
    auto* foundation = MakePile<CollectStack>(canvas, "collect_stack", {300, 500, 0});
    ASSERT_TRUE(tableau->StartStack(0, piles));
    ASSERT_TRUE(foundation->StartStack(0, piles));
    EXPECT_EQ(foundation->stack_guid, "collect_stack_0");
    std::array<NormalPoker*, 53> views{};
    for (DefaultStack* s : {static_cast<DefaultStack*>(tableau), static_cast<DefaultStack*>(foundation)})
        for (NormalPoker* p : s->current_pokers) views[p->Card()] = p;
    auto lookup = [&views](board::CardId c) { return views[c]; };

    // Card 3 heads for the foundation...
    board::Piles moved = piles;
    moved[board::Tableau(0)].PopBack();
    moved[board::Foundation(0)].PushBack(3);
    moved.face_up[2] = true;
    NormalPoker* card = views[3];
    tableau->Remove(card);
    bool landed = false;
    foundation->AppendPoker(card, moved, [&landed] { landed = true; });
    views[2]->OpenPokerFront();
    app.Seconds(0.1);
    ASSERT_TRUE(card->Moving());
    // ...and the move is undone before it lands.
    tableau->SnapToCore(piles, lookup);
    foundation->SnapToCore(piles, lookup);
    EXPECT_EQ(card->node()->Parent(), tableau->node());
    EXPECT_FALSE(card->Moving());
    EXPECT_FALSE(views[2]->Available());
    EXPECT_FALSE(views[2]->Flipping());
    EXPECT_EQ(Ys(*tableau), (std::vector<float>{0, -30, -60}));
    app.Seconds(0.5);
    EXPECT_FALSE(landed);
    EXPECT_EQ(Ys(*tableau), (std::vector<float>{0, -30, -60}));
    EXPECT_EQ(card->node()->position.x, 0.f);
    EXPECT_EQ(foundation->current_pokers.size(), 1u);

    // Played out, the move lands, sparks and hands over.
    tableau->Remove(card);
    foundation->AppendPoker(card, moved, [&landed] { landed = true; });
    app.Seconds(0.5);
    EXPECT_TRUE(landed);
    EXPECT_EQ(card->node()->position, (mx::Vec3{}));
    EXPECT_NE(foundation->node()->Find("effect_poker_suit(Clone)"), nullptr);
    // A hint below the tableau's top lands one face-up step under it.
    tableau->SnapToCore(moved, lookup);
    const mx::Vec3 hint = tableau->HintPosition(card->node(), moved);
    EXPECT_NEAR(hint.x, -300 - 300, 0.01f);
    EXPECT_NEAR(hint.y, -30 - 80 - 500, 0.01f);
}
