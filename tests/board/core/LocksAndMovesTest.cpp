// Input locks and the move counter.

#include <gtest/gtest.h>

#include "CoreTestSupport.hpp"
#include "board/core/DisableSystem.hpp"

namespace board {
namespace {

// Timer locks merge by taking the longer one, so overlapping locks never add up. The hand timer
// also stands apart from the drag and undo timers: locking those two leaves Available() true.
TEST(Locks, MergeByMaximumAndRunDown) {
    DisableSystem d;
    d.Disable(0.25f);
    d.Disable(0.1f);  // never shortens
    EXPECT_FLOAT_EQ(d.disable_hand_duration, 0.25f);
    // 0.25 - 0.2 leaves 0.05 s, so the hand is still locked; the next 0.2 s overshoots, and the
    // timer must stop at exactly 0 instead of going negative.
    d.Tick(0.2);
    EXPECT_FALSE(d.Available());
    d.Tick(0.2);
    EXPECT_TRUE(d.Available());
    EXPECT_EQ(d.disable_hand_duration, 0.0f);  // floors at 0

    d.DisableDrag(0.25f);
    d.DisableUndo(0.1f);
    EXPECT_TRUE(d.Available());
    EXPECT_FALSE(d.AvailableDrag());
    EXPECT_FALSE(d.AvailableUndo());
}

TEST(Locks, EachLockLastsItsLengthToTheFrame) {
    // Frame times as the app gives them (doubles); a lock of d seconds is free after
    // exactly ceil(d x fps) frames, never a frame later for rounding.
    struct Case {
        float seconds;
        int fps;
        int frames;
    };
    // A part frame counts as a whole one: 0.125 s at 30 fps is 3.75 frames, so 4. The 0.1f rows
    // are the delicate ones: as a double 0.1f lies just above 0.1, so three ticks of 1/30 leave a
    // tiny remainder that must count as run out.
    const Case cases[] = {{0.1f, 30, 3},   {0.1f, 60, 6},    {0.1f, 120, 12}, {0.125f, 30, 4}, {0.125f, 60, 8},
                          {0.125f, 120, 15}, {0.25f, 30, 8}, {0.25f, 60, 15}, {0.25f, 120, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.fps << " fps");
        DisableSystem d;
        d.Disable(c.seconds);
        d.DisableDrag(c.seconds);
        d.DisableUndo(c.seconds);
        int frames = 0;
        // The cap turns a lock that never ends into a failed count instead of a hang.
        while (!d.Available() && frames < 1000) {
            d.Tick(1.0 / c.fps);
            ++frames;
            EXPECT_EQ(d.AvailableDrag(), d.Available());
            EXPECT_EQ(d.AvailableUndo(), d.Available());
        }
        EXPECT_EQ(frames, c.frames);
    }
}

// A name is held once however often it is locked, so a single Release frees it, and releasing a
// name not held does nothing. Replay drops the names but leaves the running timers alone.
TEST(Locks, NamedLocksAreHeldOnceAndReplayKeepsTimers) {
    DisableSystem d;
    d.Disable("normal_stack_2");
    d.Disable("normal_stack_2");
    EXPECT_FALSE(d.Available());
    d.Release("normal_stack_2");
    EXPECT_TRUE(d.Available());
    d.Release("absent");

    d.Disable("running_completed");
    d.DisableUndo(1.0f);
    d.Disable(0.5f);
    d.Replay();
    EXPECT_TRUE(d.disable_hand_guids.empty());
    EXPECT_FLOAT_EQ(d.disable_undo_duration, 1.0f);
    EXPECT_FLOAT_EQ(d.disable_hand_duration, 0.5f);
}

// The taps come at 0, 0.06, 0.12 and 0.13 s; only the first and last may draw, so the stock's lock
// must end between 0.12 and 0.13 s.
TEST(Locks, QuickTapsOnTheStockDrawOnce) {
    Game g = coretest::StartGame(coretest::FreshDeal(11));
    EXPECT_TRUE(g.apply(Move::Tap(kStock)).accepted);
    g.tick(0.06);
    EXPECT_FALSE(g.apply(Move::Tap(kStock)).accepted);
    g.tick(0.06);
    EXPECT_FALSE(g.apply(Move::Tap(kStock)).accepted);
    EXPECT_EQ(g.piles()[kWaste].Size(), 1u);
    g.tick(0.01);
    EXPECT_TRUE(g.apply(Move::Tap(kStock)).accepted);
}

TEST(Locks, DragHoldsItsPileLockUntilTheDrop) {
    coretest::Layout l;
    l.tableau[0] = {13};      // king of suit 0
    l.tableau[1] = {-2, 25};  // queen of suit 1 over a face-down card
    Game g = coretest::StartGame(coretest::Position(l));
    ASSERT_TRUE(g.BeginDrag(Tableau(1), 25).accepted);
    EXPECT_TRUE(g.disable_system().Holds("normal_stack_1"));
    EXPECT_FALSE(g.apply(Move::Tap(kStock)).accepted);  // every other card input waits
    EXPECT_FALSE(g.BeginDrag(Tableau(0), 13).accepted);

    // The empty pile 2 refuses a queen, so the drop falls through to the king on pile 0.
    Effects fx = g.apply(Move::Drop(Tableau(1), 25, {Tableau(2), Tableau(0)}));  // nearest first
    EXPECT_TRUE(fx.accepted);
    EXPECT_EQ(coretest::PileOfCard(g, 25), Tableau(0));
    EXPECT_TRUE(g.piles().FaceUp(2));                  // the uncovered card turned up
    EXPECT_FALSE(g.disable_system().AvailableDrag());  // and drags wait for its flip
    EXPECT_TRUE(g.disable_system().disable_hand_guids.empty());

    // Without this the flip's drag lock would refuse the next BeginDrag.
    coretest::Settle(g);
    ASSERT_TRUE(g.BeginDrag(Tableau(0), 25).accepted);
    EXPECT_FALSE(g.apply(Move::Drop(Tableau(0), 25, {Tableau(3)})).accepted);  // nothing takes it
    EXPECT_TRUE(g.disable_system().disable_hand_guids.empty());
    EXPECT_FALSE(g.disable_system().Available());  // input stays off while it flies home
    g.tick(0.26);
    EXPECT_TRUE(g.disable_system().Available());
}

// Starting from 49 puts the two draws on either side of the limit: move 50 stays silent, move 51
// asks.
TEST(Moves, TheFiftyFirstMoveAsksForAnEasyDeal) {
    SolitaireStart s = coretest::FreshDeal(2);
    s.play_moves = 49;
    Game g = coretest::StartGame(s);
    Effects fiftieth = g.apply(Move::Tap(kStock));
    ASSERT_TRUE(fiftieth.accepted);
    EXPECT_EQ(g.moves_system().PlayMoves(), 50);
    EXPECT_FALSE(fiftieth.Has(EffectKind::LevelEasy));
    // The first draw's lock must run out, or the second tap would be refused and not counted.
    coretest::Settle(g);
    Effects fifty_first = g.apply(Move::Tap(kStock));
    EXPECT_EQ(g.moves_system().PlayMoves(), 51);
    EXPECT_TRUE(fifty_first.Has(EffectKind::LevelEasy));
}

}  // namespace
}  // namespace board
