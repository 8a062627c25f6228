// The treasure box and the puzzle played through the hub as a player does: the star
// lands and the full chest is tapped open, the chest screen previews the tiers, a special
// chest's card survives a kill, and the puzzle's tutorial opens its screen and help.

#include <fstream>
#include <sstream>

#include "SeasonFixture.hpp"
#include "app/MyStackHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/PuzzleScene.hpp"
#include "events/season/TreasureBoxHelper.hpp"
#include "events/season/TreasureBoxScene.hpp"
#include "framework/UIComplex.hpp"

namespace {

// Each test starts the game from a stored record, acts through the hub's buttons and then compares
// three things: what the screen shows, the live GameData and the record on disk. Payouts are
// measured as the difference in coins before and after.
class TreasureBoxScreenTest : public SeasonTest {
protected:
    static inline const std::string kBox = kHub + "home_pannel/default_layouts/title_layouts/reward_box/";
    static inline const std::string kReward = "_Scene_Manager/default/treasure_box_reward_scene(Clone)/";
    static inline const std::string kChest = "_Scene_Manager/default/treasure_box_scene(Clone)/main_canvas/root/";
    static inline const std::string kPuzzleButton =
        kHub + "home_pannel/default_layouts/title_layouts/left_layouts/btn_puzzle";
    static inline const std::string kPuzzle = "_Scene_Manager/default/puzzle_scene(Clone)/main_canvas/root/";

    // Reads the whole file without checking that it opened, so a wrong name gives an empty string
    // and shows up only later, when the game starts from it.
    static std::string Record(const std::string& name) {
        std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/records/" + name + ".json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The coin slots on the reward screen, in order.
    static std::vector<std::string> SlotTexts() {
        std::vector<std::string> texts;
        mx::Node* canvas = At(kReward + "normal_canvas");
        if (!canvas) return texts;
        for (std::size_t i = 0; i < canvas->ChildCount(); ++i) {
            mx::Node* c = canvas->GetChild(i);
            if (c->name != "treasure_box_reward_booster_coins(Clone)") continue;
            // (The slots share one name: each is read through its own node.)
            mx::Node* label = c->Find("front/number_label");
            auto* l = label ? label->GetComponent<mx::Label>() : nullptr;
            texts.push_back(l ? l->GetText() : "<none>");
        }
        return texts;
    }
    static int Sum(const std::vector<std::string>& texts) {
        int sum = 0;
        for (const auto& t : texts) {
            std::string digits;
            for (char ch : t)
                if (ch >= '0' && ch <= '9') digits += ch;
            sum += digits.empty() ? 0 : std::stoi(digits);
        }
        return sum;
    }
    // Taps the chest and waits up to 15 seconds for the OK button to grow to full size. Shown is
    // asked first, so the scale is read only once the button is on screen. A false result means
    // the tap or the wait failed.
    bool OpenReward() {
        if (!run.Tap(kBox + "box")) return false;
        if (!run.Harness().RunUntil([] { return Shown(kReward + "normal_canvas/bg/btn_ok") &&
                                                At(kReward + "normal_canvas/bg/btn_ok")->scale.x > 0.99f; },
                                    15, "the reward screen's OK"))
            return false;
        Seconds(0.5);  // it answers a quarter second after it has grown in
        return true;
    }
};

TEST_F(TreasureBoxScreenTest, TheStarFillsTheChestAndTheOpenedChestPaysItsSlotsOnce) {
    StartWith(Record("treasure_box_full"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TextAt(kBox + "label"), "4/5");
    // The star is credited in the data by these calls, before anything moves on screen. That is
    // why the test reads GameData at once but checks the label twice: still 4/5 half a second
    // after UpdateStack, and 5/5 another 2.5 seconds later.
    TreasureBoxHelper::LevelCompleted();
    TreasureBoxHelper::LevelCompletedTutorial();
    EXPECT_EQ(GameData::Get().treasure_box_level_star, 5) << "credited at the call";
    MyStackHelper::UpdateStack();
    Seconds(0.5);
    // The star may hang from the root node or directly from the main canvas; either place is
    // accepted.
    EXPECT_TRUE(At(kHub + "level_star_ui(Clone)") || At("_Scene_Manager/default/home_scene(Clone)/main_canvas/level_star_ui(Clone)"))
        << "the star flies";
    EXPECT_EQ(TextAt(kBox + "label"), "4/5") << "the label waits for the star";
    Seconds(2.5);
    EXPECT_EQ(TextAt(kBox + "label"), "5/5");
    EXPECT_TRUE(Shown("_Scene_Manager/default/home_scene(Clone)/tutorial_canvas/tutorial_rectangle_mask_ui(Clone)"))
        << "the arrow on the chest";
    EXPECT_TRUE(GameData::Get().treasure_box_data->play_tutorial);

    // Taken before the chest is opened, so coins paid at any moment up to the final check are part
    // of the difference.
    const int before = Coins();
    ASSERT_TRUE(OpenReward());
    const auto slots = SlotTexts();
    ASSERT_EQ(slots.size(), 3u);
    // The test fixes only the range of the total, 30 to 60, and then requires the payout to equal
    // what the slots themselves showed.
    const int sum = Sum(slots);
    EXPECT_GE(sum, 30);
    EXPECT_LE(sum, 60);
    ASSERT_TRUE(run.Tap(kReward + "normal_canvas/bg/btn_ok"));
    Seconds(3);
    EXPECT_EQ(Coins(), before + sum);
    // Read from the stored record, not from memory: the stars are back at 0, the index has moved
    // on to the next chest and no reward is left pending, so a restart here would have nothing to
    // replay.
    const GameData stored = run.StoredRecord();
    EXPECT_EQ(stored.treasure_box_level_star, 0);
    EXPECT_EQ(stored.treasure_box_reward_index, 1);
    EXPECT_FALSE(stored.treasure_box_pending_reward);
    EXPECT_EQ(TextAt(kBox + "label"), "0/8");

    // Not full: the chest screen, the first box lit, the special third box's coin range.
    ASSERT_TRUE(run.Tap(kBox + "box"));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<TreasureBoxScene>() != nullptr; }, 10, "the chest screen"));
    Seconds(1);
    const std::string list = kChest + "progress_bg/progress_reward_box_bg/box_list/";
    // The box labels are running totals of stars. The first chest takes 5, the second 8, as the
    // hub's "0/8" shows, and the third 10, which gives 5, 5 + 8 = 13 and 13 + 10 = 23.
    EXPECT_EQ(TextAt(list + "box1/label1"), "5");
    EXPECT_EQ(TextAt(list + "box2/label2"), "13");
    EXPECT_EQ(TextAt(list + "box3/label3"), "23");
    // For this node the default look is the unlit one, so a lit box has IsDefault false.
    EXPECT_FALSE(At(list + "box1")->GetComponent<UIComplex>()->IsDefault) << "box1 lit";
    EXPECT_EQ(TextAt(kChest + "progress_bg/progress_level"), "5");
    ASSERT_TRUE(run.Tap(list + "box3"));
    Seconds(1);
    EXPECT_TRUE(Shown(kChest + "big_reward_bg"));
    EXPECT_EQ(TextAt(kChest + "big_reward_bg/reward_num"), "80~120");
    // A single back press has to lead to the hub although the big reward preview was opened on top
    // of the chest screen.
    run.Back();
    Seconds(1);
    EXPECT_EQ(Top<HomeScene>(), run.Hub());
}

// The reward is settled and stored when the chest opens, and OK only finishes it. The test stops
// the game between those two steps and checks that the second opening shows the same result and
// adds nothing twice.
TEST_F(TreasureBoxScreenTest, ASpecialChestsCardIsOwnedBeforeOKAndAKillReplaysTheSameResult) {
    StartWith(Record("treasure_box_special"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TextAt(kBox + "label"), "10/10");
    ASSERT_TRUE(OpenReward());
    const auto slots = SlotTexts();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_TRUE(At(kReward + "normal_canvas/treasure_box_reward_poker_front(Clone)"));
    // The stored record is read while the reward screen is still open: the new front is already
    // the fourth and last in the list, and the pending flag tells the next start that this reward
    // is unfinished.
    const GameData owned = run.StoredRecord();
    ASSERT_EQ(owned.poker_fronts.size(), 4u);
    EXPECT_EQ(owned.poker_fronts.back(), "15") << "owned before OK";
    ASSERT_TRUE(owned.treasure_box_pending_reward);

    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    Seconds(2);
    ASSERT_TRUE(Settle());
    // Counted afresh after the restart, so the difference at the end is exactly what the replayed
    // reward pays.
    const int before = Coins();
    ASSERT_TRUE(OpenReward());
    // Compares the texts slot by slot, so the same total split in another way would fail as well.
    EXPECT_EQ(SlotTexts(), slots) << "the same coins";
    EXPECT_EQ(GameData::Get().poker_fronts.size(), 4u) << "no second card";
    ASSERT_TRUE(run.Tap(kReward + "normal_canvas/bg/btn_ok"));
    Seconds(3);
    EXPECT_EQ(Coins(), before + Sum(slots));
    EXPECT_EQ(run.StoredRecord().treasure_box_reward_index, 3);
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    Seconds(2);
    // Still measured against the count taken before the replay: with the reward finished, this
    // restart must leave the coins where they were.
    EXPECT_EQ(Coins(), before + Sum(slots)) << "a further start pays nothing";
}

TEST_F(TreasureBoxScreenTest, ThePuzzleTutorialOpensTheScreenThenItsHelp) {
    StartWith(Record("puzzle_ready"));
    ASSERT_TRUE(run.Harness().RunUntil(
        [] { return Shown("_Scene_Manager/default/home_scene(Clone)/tutorial_canvas/tutorial_rectangle_mask_ui(Clone)"); },
        10, "the arrow on the puzzle button"));
    ASSERT_TRUE(run.Tap(kPuzzleButton));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<PuzzleScene>() != nullptr; }, 10, "the puzzle screen"));
    // The flag is set as soon as the puzzle screen has opened, before the help has been seen or
    // closed.
    EXPECT_TRUE(GameData::Get().puzzle_data->play_tutorial);
    ASSERT_TRUE(run.Harness().RunUntil(
        [] { return Shown("_Scene_Manager/default/puzzle_tutorial_scene(Clone)/main_canvas/root/close_button"); }, 5,
        "the help"));
    EXPECT_FALSE(Shown(kPuzzle + "puzzle_item/front/1"));
    EXPECT_TRUE(Shown(kPuzzle + "puzzle_item/front/2"));
}

TEST_F(TreasureBoxScreenTest, APieceCrossingAMilestoneOpensThePuzzleAndItsCollectPaysOnce) {
    std::string record = Record("puzzle_ready");
    const std::size_t unseen = record.find("\"play_tutorial\": false");
    ASSERT_NE(unseen, std::string::npos);
    // 22 is the length of the text being replaced, quotes, colon and space included. Only the
    // first match changes. With the flag already true the tutorial counts as played, so its arrow
    // doesn't come between the player and the milestone.
    record.replace(unseen, 22, "\"play_tutorial\": true");
    StartWith(record);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Shown(kPuzzleButton));
    PuzzleHelper::LevelCompleted(1);
    // The reward goes through two lists: it is drawn into next_reward_numbers by the call itself,
    // and the puzzle screen moves on to three entries in reward_numbers once its show has played.
    ASSERT_EQ(GameData::Get().puzzle_data->next_reward_numbers.size(), 1u) << "drawn at the call";
    MyStackHelper::UpdateStack();
    // Cutting the last 5 characters removes "root/" from kHub, so the path ends in "main_canvas/":
    // the +1 is a sibling of the root node, not a child.
    ASSERT_TRUE(run.Harness().RunUntil([] { return At(kHub.substr(0, kHub.size() - 5) + "level_reward_puzzle(Clone)") != nullptr; },
                                       2, "the +1"));
    EXPECT_EQ(TextAt(kHub.substr(0, kHub.size() - 5) + "level_reward_puzzle(Clone)/number"), "+1");
    ASSERT_TRUE(run.Harness().RunUntil(
        [] {
            auto* p = Top<PuzzleScene>();
            return p && p->Ready();
        },
        10, "the puzzle screen, played"));
    EXPECT_EQ(GameData::Get().puzzle_data->reward_numbers.size(), 3u) << "committed";
    ASSERT_TRUE(Top<PuzzleScene>()->Collecting());
    // While a reward waits to be collected the screen offers no close button, which leaves the
    // Collect button as the way on.
    EXPECT_FALSE(Shown(kPuzzle + "close_button"));
    EXPECT_EQ(TextAt(kPuzzle + "button_play/label"), "Collect");
    Seconds(3.5);  // the next milestone's tip, shown by itself, closes
    const int before = Coins();
    ASSERT_TRUE(run.Tap(kPuzzle + "button_play"));
    // The index moves at the tap itself, before the rewards popup appears. The 50 coins are
    // checked only after the popup's OK, and the stored index must still be 1 then.
    EXPECT_EQ(GameData::Get().puzzle_data->reward_index, 1);
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kRewardsOk); }, 5, "the rewards popup"));
    Seconds(1);
    ASSERT_TRUE(run.Tap(kRewardsOk));
    Seconds(3);
    EXPECT_EQ(Coins(), before + 50);
    EXPECT_EQ(run.StoredRecord().puzzle_data->reward_index, 1);
}

}  // namespace
