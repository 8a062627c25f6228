// The score, clock and move labels follow the core; the score counts up by tenths and
// down by ones; move points float over their card.

#include <filesystem>

#include "CounterFixture.hpp"
#include "board/view/CounterViewTypes.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "framework/UIEffectHelper.hpp"

namespace countertest {
namespace {

using board::coretest::C;
using board::coretest::Layout;
using board::coretest::Position;

// The distinct values the label passes through, frame by frame, until it rests.
std::vector<int> Watch(AppHarness& harness, mx::Label* label, int until) {
    // The first entry is the text before any frame has run. After ShowScore(100) from 0 that is
    // already 10, because the first step is taken at once.
    std::vector<int> seen{std::stoi(label->GetText())};
    // The 600-frame cap makes a label that never arrives end in a failed comparison instead of an
    // endless loop.
    for (int frame = 0; frame < 600 && seen.back() != until; ++frame) {
        harness.Frames(1);
        int v = std::stoi(label->GetText());
        if (v != seen.back()) seen.push_back(v);
    }
    return seen;
}

TEST_F(CounterBoard, ScoreLabelCountsUpByTenthsAndDownOneAtATime) {
    score->StartScore(0);
    EXPECT_EQ(score_label->GetText(), "0");
    score->ShowScore(100);
    std::vector<int> up = Watch(harness, score_label, 100);
    ASSERT_GE(up.size(), 6u);
    // Each step is a tenth of what is left, rounded down: 100 left gives 10, 90 gives 9 for 19, 81
    // gives 8 for 27, 73 gives 7 for 34.
    EXPECT_EQ(std::vector<int>(up.begin(), up.begin() + 6), (std::vector<int>{10, 19, 27, 34, 40, 46}));
    // With fewer than ten points left a tenth rounds down to zero, so the step must not fall below
    // one or the label would stop short.
    EXPECT_EQ(std::vector<int>(up.end() - 3, up.end()), (std::vector<int>{98, 99, 100}));
    harness.Seconds(0.2);
    EXPECT_EQ(score_label->GetText(), "100") << "it rests at the score";

    score->ShowScore(90);
    EXPECT_EQ(Watch(harness, score_label, 90), (std::vector<int>{99, 98, 97, 96, 95, 94, 93, 92, 91, 90}));
    // Each step waits 0.02 s: the ten steps down take ten such waits, not one frame.
    score->ShowScore(80);
    // Three frames or so leave time for only a few of the ten steps, so the label must still be
    // above its goal.
    harness.Seconds(0.05);
    EXPECT_GT(std::stoi(score_label->GetText()), 80);
}

TEST_F(CounterBoard, LabelsFollowTheCoreClockMovesAndScore) {
    // A tenth of a second per frame turns frame counts into clock times: ten frames are one
    // second.
    harness.App().SetFixedStep(0.1);
    Layout l;
    l.tableau[0] = {-C(2, 5), C(0, 0)};
    Deal(Position(l));
    EXPECT_EQ(timing_label->GetText(), "00:00");
    EXPECT_EQ(moves_label->GetText(), "0");
    game->ResumeTiming();
    harness.Frames(1);
    // The clock rounds up: 0.1 s already reads 1, 90 frames make 9.0 s and read 9, and one more
    // frame reads 10.
    EXPECT_EQ(timing_label->GetText(), "00:01");
    harness.Frames(89);
    EXPECT_EQ(timing_label->GetText(), "00:09");
    harness.Frames(1);  // 9.1 s
    EXPECT_EQ(timing_label->GetText(), "00:10");

    // A move: the count at once, its points a quarter second later, counted up to.
    driver->Forward(game->apply(board::Move::Tap(board::Tableau(0), C(0, 0))));
    harness.Frames(1);
    EXPECT_EQ(moves_label->GetText(), "1");
    harness.Seconds(2);
    // Two seconds cover both the delay before the points and the count from 0 to 10.
    EXPECT_EQ(score_label->GetText(), std::to_string(game->score_system().TotalScore()));
    // Pins the total itself, since the comparison above would also hold if both sides had stayed
    // at zero.
    EXPECT_EQ(game->score_system().TotalScore(), 10);
}

// The result of LevelCompleted is checked but not forwarded, so the label has to reach the bonus
// without the test playing an effect for it.
TEST_F(CounterBoard, WinBonusNotPlayedAsAnEffectStillCountsUp) {
    Layout l;
    l.tableau[0] = {C(0, 0)};
    Deal(Position(l));
    ASSERT_TRUE(game->LevelCompleted().accepted);
    int bonus = game->WinBonus();
    // A bonus of zero would let an untouched label pass the final check.
    ASSERT_GT(bonus, 0);
    harness.Seconds(6);
    EXPECT_EQ(score_label->GetText(), std::to_string(bonus));
}

TEST_F(CounterBoard, MovePointsFloatOverTheirCardAndTheDrainDoesNot) {
    auto common = mx::AssetBundles::LoadFromFile(std::filesystem::path(MX_DATA_DIR) / "common.assetbundle");
    ASSERT_TRUE(common) << "the build packs the common bundle";
    // The destructor unloads the bundle however the test body ends, including the early return of
    // a failed ASSERT.
    struct Unload {
        std::shared_ptr<mx::AssetBundle> b;
        ~Unload() { mx::AssetBundles::Unload(b, true); }
    } unload{common};
    // The last two numbers of each effect below are the points and the new total, and they
    // continue from this 20: 35, then 25, then 23.
    score->StartScore(20);
    mx::Node* card = mx::Node::Create("card", board);
    card->position = {120, -300, 0};
    // Floating labels are children of this overlay, not of the card, so positions must be compared
    // in world space or converted.
    mx::Node* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder)->node();
    auto toasts = [overlay](std::string_view name) {
        std::vector<mx::Node*> out;
        // Destroyed nodes can stay in the child list for a while, so those pending destruction do
        // not count as visible.
        for (std::size_t i = 0; i < overlay->ChildCount(); ++i)
            if (overlay->GetChild(i)->name == name && !overlay->GetChild(i)->IsPendingDestroy())
                out.push_back(overlay->GetChild(i));
        return out;
    };

    score->Play({board::EffectKind::ScoreApplied, 7, 0, 0, 15, 35}, card);
    score->Play({board::EffectKind::ScoreApplied, 8, 0, 0, -10, 25}, card);
    score->Play({board::EffectKind::ScoreApplied, 0, 0, 0, -2, 23}, nullptr);  // the clock's drain
    auto add = toasts("play_score_label_add(Clone)");
    auto sub = toasts("play_score_label_sub(Clone)");
    ASSERT_EQ(add.size(), 1u);
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(add[0]->GetComponentInChildren<mx::Label>(true)->GetText(), "+15");
    EXPECT_EQ(sub[0]->GetComponentInChildren<mx::Label>(true)->GetText(), "-10");
    // Taken before any frame runs, so it is the starting point from which the rise is measured
    // later.
    mx::Vec3 start = add[0]->WorldPosition();
    EXPECT_NEAR(start.x, card->WorldPosition().x, 0.01f);
    EXPECT_NEAR(start.y, card->WorldPosition().y, 0.01f);
    EXPECT_EQ(add[0]->position.z, 0.f);

    harness.Seconds(0.55);
    // Confirms the label is still alive before the pointer taken earlier is used again.
    ASSERT_EQ(toasts("play_score_label_add(Clone)").size(), 1u);
    // The position is local to the overlay, so the world start is converted first. After 0.55 s
    // the label has risen 50 units.
    EXPECT_NEAR(add[0]->position.y - overlay->InverseTransformPoint({start.x, start.y}).y, 50.f, 0.5f);
    harness.Seconds(0.3);
    EXPECT_TRUE(toasts("play_score_label_add(Clone)").empty());
    EXPECT_TRUE(toasts("play_score_label_sub(Clone)").empty());
    // The drain floats no label, yet its total still counts: the score rests at the last of the
    // three totals.
    EXPECT_EQ(score_label->GetText(), "23");
}

TEST_F(CounterBoard, LabelsStartingTogetherAtOnePlaceMergeOrStack) {
    auto common = mx::AssetBundles::LoadFromFile(std::filesystem::path(MX_DATA_DIR) / "common.assetbundle");
    ASSERT_TRUE(common);
    struct Unload {
        std::shared_ptr<mx::AssetBundle> b;
        ~Unload() { mx::AssetBundles::Unload(b, true); }
    } unload{common};
    score->StartScore(0);
    mx::Node* foundation = mx::Node::Create("foundation", board);
    foundation->position = {-300, 600, 0};
    mx::Node* far = mx::Node::Create("far", board);
    far->position = {300, -600, 0};
    mx::Node* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder)->node();
    // Collects both kinds of label by their shared name prefix, in child order, so the expected
    // lists below read from oldest to newest.
    auto texts = [overlay] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < overlay->ChildCount(); ++i)
            if (mx::Node* c = overlay->GetChild(i);
                !c->IsPendingDestroy() && c->name.starts_with("play_score_label"))
                out.push_back(c->GetComponentInChildren<mx::Label>(true)->GetText());
        return out;
    };
    using V = std::vector<std::string>;
    // The auto-finish: +10 and +15 a frame apart at one foundation read as one label.
    score->Play({board::EffectKind::ScoreApplied, 7, 0, 0, 10, 10}, foundation);
    harness.Frames(1);
    score->Play({board::EffectKind::ScoreApplied, 8, 0, 0, 15, 25}, foundation);
    EXPECT_EQ(texts(), V{"+25"});
    // Elsewhere, or later than 0.1 s: a label of its own.
    score->Play({board::EffectKind::ScoreApplied, 9, 0, 0, 10, 35}, far);
    // Long enough to close the merge window, but short enough that the first label is still on
    // screen and stays in the list.
    harness.Seconds(0.15);
    score->Play({board::EffectKind::ScoreApplied, 10, 0, 0, 10, 45}, foundation);
    EXPECT_EQ(texts(), (V{"+25", "+10", "+10"}));
    // Points taken back at the same place stand a row above, not over it.
    score->Play({board::EffectKind::ScoreApplied, 10, 0, 0, -10, 35}, foundation);
    ASSERT_EQ(texts(), (V{"+25", "+10", "+10", "-10"}));
    // The newest labels are the last children: the foundation's second plus label, then the minus
    // label.
    mx::Node* plus = overlay->GetChild(overlay->ChildCount() - 2);
    mx::Node* minus = overlay->GetChild(overlay->ChildCount() - 1);
    // No frame runs between the two plays, so neither label has risen yet and the gap is exactly
    // the stagger.
    EXPECT_NEAR(minus->position.y - plus->position.y, ScoreSystem::kStaggerRow, 1);
    harness.Seconds(1);
    EXPECT_TRUE(texts().empty());
}

TEST_F(CounterBoard, BoardTemplatesNameTheCounters) {
    // Links the type names in the JSON to the component classes, so it has to come before the
    // template is used.
    CounterViewTypes::Register();
    auto tpl = mx::Template::Parse(R"({"name": "board", "components": [{"type": "MovesSystem"},
        {"type": "TimingSystem"}, {"type": "ScoreSystem"}],
        "children": [{"name": "puzzle_box", "components": [{"type": "ActivitySystem"}]}]})",
                                   "board.prefab");
    ASSERT_TRUE(tpl);
    mx::Node* copy = tpl->Instantiate();
    EXPECT_TRUE(copy->GetComponent<MovesSystem>());
    EXPECT_TRUE(copy->GetComponent<TimingSystem>());
    EXPECT_TRUE(copy->GetComponent<ScoreSystem>());
    // The lookup works on any board root, here a copy that was never bound to a game.
    EXPECT_EQ(ActivitySystem::Find(copy, board::TokenKind::Puzzle),
              copy->Find("puzzle_box")->GetComponent<ActivitySystem>());
    // The template has no box for this token, and the lookup must then give null rather than the
    // puzzle's box.
    EXPECT_FALSE(ActivitySystem::Find(copy, board::TokenKind::BattlePass));
}

}  // namespace
}  // namespace countertest
