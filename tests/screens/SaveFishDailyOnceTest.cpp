// Save-the-fish's counts, fish and extension and the daily bonus's coins land exactly once.
// Each case plays a step, is killed at one of several moments of it (or not at all),
// starts again on the same folder and finishes what the player was doing; the record must
// then hold what one uninterrupted run gives, and one more start must change nothing.

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "aquarium/MyAquariumHelper.hpp"
#include "events/season/DailyBonusScene.hpp"
#include "events/season/SaveFishScene.hpp"
#include "screens/SeasonFixture.hpp"

namespace {

// Kills a run of save-the-fish or the daily bonus at chosen moments and checks that the record
// ends as it does without the kill. Cases() gives each scenario a starting record, a clock, a step
// to play, cut times and a way to finish; Params() turns these into pairs of case and cut. The
// test plays the step, cuts or waits, collects what is pending, finishes, and compares Snapshot()
// with the expected Outcome, then does so again after one more start. Outcome compares field by
// field, so a reward paid twice, lost or still pending fails the same check.
struct Outcome {
    int coins = 0;
    int count = 0;
    bool completed = false;
    bool delayed = false;
    int fish = 0;  // copies of fish 13
    bool daily_taken = false;
    bool pending = false;
    bool operator==(const Outcome&) const = default;
};

// GoogleTest prints an Outcome through this when a comparison fails. Flags appear only when set,
// as in "coins 510, count 3, freed, fish 13 x1, daily taken".
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "coins " << o.coins << ", count " << o.count << (o.completed ? ", freed" : "")
              << (o.delayed ? ", extended" : "") << ", fish 13 x" << o.fish << (o.daily_taken ? ", daily taken" : "")
              << (o.pending ? ", pending" : "");
}

// Both paths end in a slash so that a button's name can be appended directly.
const std::string kFish = "_Scene_Manager/default/save_fish_scene(Clone)/main_canvas/root/";
const std::string kDaily = "_Scene_Manager/default/daily_bonus_scene(Clone)/main_canvas/root/";

mx::DateTime Monday() {
    return mx::DateTime::FromCivil(2027, 1, 4, 10, 0);
}

// The parameter is a pair of indexes: the case in Cases(), then the cut in that case's list, where
// -1 means no kill.
class SaveFishDailyOnceTest : public SeasonTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
public:
    // The cuts are seconds waited after act has returned. Finish must cope with every cut and with
    // the whole run, because all of them share the one expected outcome.
    struct Case {
        const char* name;
        std::string record;
        mx::DateTime now;
        std::function<bool(SaveFishDailyOnceTest&)> act;
        std::vector<double> cuts;
        std::function<bool(SaveFishDailyOnceTest&)> finish;
        Outcome expected;
    };
    static const std::vector<Case>& Cases();

    // Builds a record with save-the-fish under way. The count goes into both the collected and the
    // shown number, so no earlier catch is waiting to be shown. The extra fields land inside the
    // save_fish_data object, so they must start with a comma, as Ends() does.
    static std::string Fish(int count, const std::string& fields = {}) {
        return Player(8, R"(, "string_battle_pass_config": "battle_pass_config_3", "battle_pass_data": {"battle_pass_start": true, "round_tutorial": false, "limit_ticks": 662065056000000000, "play_level": 1000}, "save_fish_data": {"save_fish_start": true, "round_number": 0, "play_tutorial": true, "limit_ticks": )" +
                             std::to_string(mx::DateTime::FromCivil(2027, 1, 6).Ticks()) + R"(, "collect_count": )" +
                             std::to_string(count) + R"(, "show_collect_count": )" + std::to_string(count) + fields +
                             "}");
    }
    static std::string Ends(mx::DateTime end) { return R"(, "real_end_ticks": )" + std::to_string(end.Ticks()); }
    // Dates the last daily bonus to the start of the day before Now() and marks it uncollected, so
    // the bonus screen is due at the start.
    static std::string Daily() {
        return Player(2, R"(, "is_old_daily_bonus": true, "play_daily_row": 1, "daily_reward_collect": false, "daily_ticks": )" +
                             std::to_string(Now().AddDays(-1).Date().Ticks()));
    }

    Outcome Snapshot() const {
        Outcome o;
        const GameData& d = GameData::Get();
        o.coins = Coins();
        // Without save-the-fish data the count and both flags keep their defaults of zero and
        // false.
        if (d.save_fish_data) {
            o.count = d.save_fish_data->collect_count;
            o.completed = d.save_fish_data->completed;
            o.delayed = d.save_fish_data->delayed;
        }
        const auto owned = MyAquariumHelper::GetFishes();
        // Counts copies instead of asking whether the fish is owned, so a fish given twice shows
        // up as 2.
        o.fish = static_cast<int>(std::count(owned.begin(), owned.end(), "13"));
        o.daily_taken = d.daily_reward_collect;
        o.pending = !d.reset_boosters.empty() || !d.reset_fishes.empty();
        return o;
    }
    // Searches all open scenes, not just the top one, and skips those already marked for
    // destruction, so a closing screen counts as gone from that moment.
    template <class T>
    static T* Find() {
        for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
            if (auto* t = dynamic_cast<T*>(s); t && !t->IsPendingDestroy()) return t;
        return nullptr;
    }
    // Being on top is not enough: the screen must also have finished opening before a case taps
    // its buttons.
    template <class T>
    bool OpenedOnTop() {
        return run.Harness().RunUntil(
            [] {
                auto* s = Top<T>();
                return s && s->SceneState == BaseScene::_Opened;
            },
            15, "the screen");
    }
    template <class T>
    bool Gone(double bound = 15) {
        return run.Harness().RunUntil([] { return Find<T>() == nullptr; }, bound, "the screen gone");
    }
    bool ConfirmRewards() {
        if (!run.Harness().RunUntil([] { return Shown(kRewardsOk); }, 15, "the rewards popup")) return false;
        // The OK button is already shown while the popup opens, so the tap waits a second more.
        Seconds(1);
        return run.Tap(kRewardsOk);
    }
    // Each step runs only if the one before it succeeded, from the hub's play button to collecting
    // the win.
    bool WinOne() { return run.Tap(kPlay) && run.RunUntilPlay(5) && run.WinDeal() && run.Collect(); }
    // Whatever of save-the-fish is still on the way: its screen, opened by itself or left
    // open, plays out and goes.
    bool FishSettles() {
        // Gives a screen that opens by itself time to appear; looking at once could miss it and
        // settle too early.
        Seconds(2);
        if (Find<SaveFishScene>() && !Gone<SaveFishScene>(20)) return false;
        return Settle();
    }
};

// Built once on first use, so Params() and the test index the same list. A case's position here is
// also its number in the test names.
const std::vector<SaveFishDailyOnceTest::Case>& SaveFishDailyOnceTest::Cases() {
    static const std::vector<Case> cases = [] {
        const mx::DateTime monday = Monday();
        const mx::DateTime march9 = SeasonTest::Now();
        std::vector<Case> c;
        // One win takes the count from 1 to 2, wherever the cut falls. The event ends two days
        // later, so it stays open throughout.
        c.push_back({"a win before its fly-in", Fish(1, Ends(monday.AddDays(2))), monday,
                     [](SaveFishDailyOnceTest& t) { return t.WinOne(); }, {0, 0.2, 1},
                     [](SaveFishDailyOnceTest& t) { return t.FishSettles(); },
                     {510, 2, false, false, 0, true, false}});
        // The same win from a count of 2 reaches 3, which frees the fish: completed is set and
        // exactly one fish 13 is owned. The coins match the plain win's 510, so the fish brings
        // none.
        c.push_back({"the target win and the cut", Fish(2, Ends(monday.AddDays(2))), monday,
                     [](SaveFishDailyOnceTest& t) { return t.WinOne(); }, {0, 0.5, 2.5, 5},
                     [](SaveFishDailyOnceTest& t) { return t.FishSettles(); },
                     {510, 3, true, false, 1, true, false}});
        // The event ended 60 seconds before the clock starts, so its screen opens with the paid
        // extension. The count must stay 1, and a second charge would leave fewer than 400 coins.
        c.push_back({"the extension", Fish(1, Ends(monday.AddSeconds(-60))), monday,
                     [](SaveFishDailyOnceTest& t) {
                         return t.OpenedOnTop<SaveFishScene>() && t.run.Tap(kFish + "pay_button");
                     },
                     {0, 1},
                     [](SaveFishDailyOnceTest& t) {
                         // The screen may or may not be open at this point, depending on the cut,
                         // so it is closed only if found.
                         if (Find<SaveFishScene>() && !t.run.Tap(kFish + "close_button")) return false;
                         return t.FishSettles();
                     },
                     {400, 1, false, true, 0, true, false}});
        c.push_back({"the daily coins before the popup's OK", Daily(), march9,
                     [](SaveFishDailyOnceTest& t) {
                         return t.OpenedOnTop<DailyBonusScene>() && t.run.Tap(kDaily + "button_layouts/button_collect");
                     },
                     {0, 1},
                     [](SaveFishDailyOnceTest& t) {
                         // After a cut the test itself may have confirmed the popup already; a
                         // second confirmation would wait for one that never comes.
                         if (Shown(kRewardsOk) && !t.ConfirmRewards()) return false;
                         return t.Settle();
                     },
                     {520, 0, true, false, 0, true, false}});
        // The video pays 20 coins more than the plain collect, 540 against 520. Here the cut can
        // fall before the answer, when nothing has been taken yet, or after it, when watching
        // again would pay twice.
        c.push_back({"the daily video and its coins' flight", Daily(), march9,
                     [](SaveFishDailyOnceTest& t) {
                         return t.OpenedOnTop<DailyBonusScene>() && t.run.Tap(kDaily + "button_layouts/button_video");
                     },
                     {0, 0.3, 1.5},
                     [](SaveFishDailyOnceTest& t) {
                         // Cut before the video's answer: nothing was taken and the popup is
                         // back; the player watches again.
                         if (Find<DailyBonusScene>()) {
                             if (!t.OpenedOnTop<DailyBonusScene>() || !t.run.Tap(kDaily + "button_layouts/button_video"))
                                 return false;
                             t.Seconds(3);
                         }
                         return t.Settle();
                     },
                     {540, 0, true, false, 0, true, false}});
        return c;
    }();
    return cases;
}

TEST_P(SaveFishDailyOnceTest, LandsOnceWhereverTheRunIsCut) {
    const auto [which, cut] = GetParam();
    const Case& c = Cases()[static_cast<std::size_t>(which)];
    SCOPED_TRACE(std::string(c.name) +
                 (cut < 0 ? ", uninterrupted" : ", cut at " + std::to_string(c.cuts[static_cast<std::size_t>(cut)]) + " s"));
    StartWith(c.record, c.now);
    ASSERT_TRUE(c.act(*this));
    if (cut >= 0) {
        Seconds(c.cuts[static_cast<std::size_t>(cut)]);
        run.KillAndRestart();
        ASSERT_TRUE(run.RunUntilHub());
        Seconds(2);
        // Pending rewards make the popup come up after the restart, and it must be answered before
        // finish can reach the hub. With both lists empty there is nothing to wait for.
        if (GameData::Get().reset_fishes.size() + GameData::Get().reset_boosters.size() > 0) {
            ASSERT_TRUE(ConfirmRewards());
            Seconds(2);
        }
    } else {
        Seconds(3);
    }
    ASSERT_TRUE(c.finish(*this));
    EXPECT_EQ(Snapshot(), c.expected);
    // A reward that is still marked as due would be paid on this start, so the same outcome has to
    // hold once more.
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    Seconds(2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Snapshot(), c.expected) << "another start";
}

std::vector<std::tuple<int, int>> Params() {
    std::vector<std::tuple<int, int>> params;
    const auto& cases = SaveFishDailyOnceTest::Cases();
    // The cut count is cast to int because comparing -1 with an unsigned size would turn it into a
    // huge number and skip the loop. A case with three cuts gives four runs: -1, 0, 1 and 2.
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (int cut = -1; cut < static_cast<int>(cases[i].cuts.size()); ++cut)
            params.emplace_back(static_cast<int>(i), cut);
    return params;
}

// Test names allow only letters, digits and underscores, so -1 is written as a word:
// "case0_whole", "case2_cut1".
std::string CutName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    const int at = std::get<1>(info.param);
    return "case" + std::to_string(std::get<0>(info.param)) + (at < 0 ? "_whole" : "_cut" + std::to_string(at));
}

INSTANTIATE_TEST_SUITE_P(Cuts, SaveFishDailyOnceTest, ::testing::ValuesIn(Params()), CutName);

}  // namespace
