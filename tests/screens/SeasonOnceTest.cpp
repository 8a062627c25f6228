// Claims, prizes, trophies and unlocks pay exactly once. Each case plays a step of the
// battle pass or the calendar, is killed at one of several moments of it (or not at all),
// starts again on the same folder, and finishes what the player was doing; the record must
// then hold what one uninterrupted run gives, and one more start must pay nothing.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/Button.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "screens/SeasonFixture.hpp"
#include "services/GoogleAdHelper.hpp"

namespace {

struct Outcome {
    int coins = 0;
    int shells = 0;
    int normal_index = 0;
    int reward_number = 0;
    int next_reward_number = 0;
    std::vector<int> normal_indexs;
    std::vector<int> video_indexs;
    int prize_index = 0;
    float collect = 0;
    std::vector<std::string> trophies;
    bool day_unlocked = false;
    bool pending = false;  // rewards still waiting for a popup's OK
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    auto list = [&](const std::vector<int>& v) {
        os << "[";
        for (int i : v) os << i << " ";
        os << "]";
    };
    os << "coins " << o.coins << ", shells " << o.shells << ", tier " << o.normal_index << " (" << o.reward_number
       << " + " << o.next_reward_number << "), free ";
    list(o.normal_indexs);
    os << ", video ";
    list(o.video_indexs);
    os << ", prize " << o.prize_index << " (" << o.collect << "), trophies " << o.trophies.size()
       << ", unlocked " << o.day_unlocked << ", pending " << o.pending;
    return os;
}

class SeasonOnceTest : public SeasonTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
public:
    struct Case {
        const char* name;
        std::string record;
        mx::DateTime now;
        std::function<bool(SeasonOnceTest&)> act;     // the step, up to where it may be cut
        std::vector<double> cuts;                      // game seconds after it
        std::function<bool(SeasonOnceTest&)> finish;  // the player's end of it
        Outcome expected;
    };
    static const std::vector<Case>& Cases();
    static std::string Bp(const std::string& fields) { return Player(6, Round(fields)); }
    static std::string Plain(const std::string& more = {}) { return Player(6, Round() + more); }

    Outcome Snapshot() const {
        Outcome o;
        const GameData& d = GameData::Get();
        o.coins = Coins();
        o.shells = Shells();
        if (d.battle_pass_data) {
            const BattlePassData& b = *d.battle_pass_data;
            o.normal_index = b.normal_index;
            o.reward_number = b.reward_number;
            o.next_reward_number = b.next_reward_number;
            o.normal_indexs = b.normal_indexs;
            o.video_indexs = b.video_indexs;
            o.prize_index = b.current_show_fish_index;
            o.collect = b.collect_number;
        }
        o.trophies = d.daily_challenge_trophies;
        o.day_unlocked = MyChallengesHelper::PlayAvailable(mx::DateTime::FromCivil(2024, 3, 8));
        o.pending = !d.reset_boosters.empty() || !d.reset_fishes.empty();
        return o;
    }
    bool Restarted() {
        if (!run.RunUntilHub()) return false;
        Seconds(2);
        return true;
    }
    // The rewards popup, re-offered or over the pass: its OK.
    bool ConfirmRewards() {
        if (!run.Harness().RunUntil([] { return Shown(kRewardsOk); }, 15, "the rewards popup")) return false;
        Seconds(1);
        return run.Tap(kRewardsOk);
    }
    template <class T>
    static T* Find() {
        for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
            if (auto* t = dynamic_cast<T*>(s); t && !t->IsPendingDestroy()) return t;
        return nullptr;
    }
    bool TapAndWait(const std::string& path, double seconds = 0.3) {
        if (!run.Tap(path)) return false;
        Seconds(seconds);
        return true;
    }
};

const std::vector<SeasonOnceTest::Case>& SeasonOnceTest::Cases() {
    static const std::vector<Case> cases = [] {
        const mx::DateTime march9 = SeasonTest::Now();
        std::vector<Case> c;
        // 3 shown and 12 new on tiers of 5, 8, 11: two tiers filled, 2 points on the third.
        c.push_back({"the fill", Bp(R"(, "reward_number": 3, "next_reward_number": 12)"), march9,
                     [](SeasonOnceTest& t) { return t.run.Tap(kPassButton); },
                     {0.05, 0.6, 1.5, 3, 6},
                     [](SeasonOnceTest& t) { return t.OpenPass() && t.ClosePass(); },
                     {500, 0, 2, 2, 0, {0, 1}, {0, 1}, 0, 0, {}, false, false}});
        c.push_back({"a free claim", Bp(R"(, "normal_index": 1, "normal_indexs": [0])"), march9,
                     [](SeasonOnceTest& t) { return t.OpenPass() && t.run.Tap(kFirstItem + "button_collect"); },
                     {0, 0.5, 2},
                     [](SeasonOnceTest& t) { return t.OpenPass() && t.ClosePass(); },
                     {520, 0, 1, 0, 0, {}, {}, 0, 5, {}, false, false}});
        // A run cut before the video's answer watched nothing: the claim waits, and the
        // player watches it again.
        c.push_back({"a video claim", Bp(R"(, "normal_index": 1, "video_indexs": [0])"), march9,
                     [](SeasonOnceTest& t) { return t.OpenPass() && t.run.Tap(kFirstItem + "button_video"); },
                     {0, 0.5, 2},
                     [](SeasonOnceTest& t) {
                         if (!t.OpenPass()) return false;
                         if (Shown(kFirstItem + "button_video") && !t.TapAndWait(kFirstItem + "button_video", 2))
                             return false;
                         return t.ClosePass();
                     },
                     {540, 0, 1, 0, 0, {}, {}, 0, 10, {}, false, false}});
        // Tier 1's video: 60 coins, 2 shells, 12 points; 50 + 12 buy the first prize (200
        // coins, 10 shells and a fish), 2 left.
        c.push_back({"a grand prize", Bp(R"(, "normal_index": 2, "video_indexs": [1], "collect_number": 50)"), march9,
                     [](SeasonOnceTest& t) {
                         if (!t.OpenPass()) return false;
                         auto* pass = Top<BattlePassScene>();
                         pass->Items()[1].Get()->Find("button_video")->GetComponent<mx::Button>()->onClick.Invoke();
                         return true;
                     },
                     {0.2, 3},
                     [](SeasonOnceTest& t) {
                         // Uncut, the popup is over the pass; a cut run was offered it again at
                         // its start, or (cut before the video's answer) watches it again.
                         if (!Find<BattlePassScene>()) {
                             if (!t.OpenPass()) return false;
                             mx::Node* video = Top<BattlePassScene>()->Items()[1].Get()->Find("button_video");
                             if (!video->ActiveSelf()) return t.ClosePass();
                             video->GetComponent<mx::Button>()->onClick.Invoke();
                         }
                         if (!t.ConfirmRewards()) return false;
                         t.Seconds(2);
                         return t.ClosePass();
                     },
                     {760, 12, 2, 0, 0, {}, {}, 1, 2, {}, false, false}});
        // Nine days of March solved and the 12th's deals won: the calendar pays trophy 1.
        std::string solved = R"(, "daily_challenges_datas": [)";
        for (int d = 1; d <= 9; ++d)
            solved += R"({"string_date": "2024-3-)" + std::to_string(d) + R"(", "levels": [1, 2, 3]},)";
        solved += R"({"string_date": "2024-3-12", "levels": [1, 2, 3]}], "daily_challenge_date": )" +
                  std::to_string(mx::DateTime::FromCivil(2024, 3, 12).Ticks());
        c.push_back({"a trophy", Plain(solved),
                     mx::DateTime::FromCivil(2024, 3, 12, 10, 0),
                     [](SeasonOnceTest& t) { return t.run.Tap(kCalendarButton); },
                     {0.5, 2.5, 4, 8},
                     [](SeasonOnceTest& t) {
                         if (!t.OpenCalendar()) return false;
                         t.Seconds(8);
                         return t.TapAndWait(kCalendar + "title_background/button_close", 1);
                     },
                     {600, 0, 0, 0, 0, {}, {}, 0, 0, {"2024-3-:1"}, false, false}});
        c.push_back({"a coin unlock", Plain(), march9,
                     [](SeasonOnceTest& t) {
                         if (!t.OpenCalendar()) return false;
                         GoogleAdHelper::Get()->admobRewardedAd.reset();  // no video to offer
                         return t.TapAndWait(kCalendar + "daily_contents/2024-3-8") &&
                                t.run.Tap(kCalendar + "booster_coins_button");
                     },
                     {0, 1},
                     [](SeasonOnceTest& t) {
                         if (!t.OpenCalendar()) return false;
                         GoogleAdHelper::Get()->admobRewardedAd.reset();
                         if (!t.TapAndWait(kCalendar + "daily_contents/2024-3-8")) return false;
                         // Unlocked already: the play button, and no second price.
                         if (!Shown(kCalendar + "play_button")) return false;
                         return t.TapAndWait(kCalendar + "title_background/button_close", 1);
                     },
                     {475, 0, 0, 0, 0, {}, {}, 0, 0, {}, true, false}});
        return c;
    }();
    return cases;
}

TEST_P(SeasonOnceTest, PaysOnceWhereverTheRunIsCut) {
    const auto [which, cut] = GetParam();
    const Case& c = Cases()[static_cast<std::size_t>(which)];
    SCOPED_TRACE(std::string(c.name) + (cut < 0 ? ", uninterrupted" : ", cut at " + std::to_string(c.cuts[static_cast<std::size_t>(cut)]) + " s"));
    StartWith(c.record, c.now);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(c.act(*this));
    if (cut >= 0) {
        Seconds(c.cuts[static_cast<std::size_t>(cut)]);
        run.KillAndRestart();
        ASSERT_TRUE(Restarted());
        // A prize whose popup had not been confirmed is offered again on arrival.
        if (GameData::Get().reset_fishes.size() + GameData::Get().reset_boosters.size() > 0) {
            ASSERT_TRUE(ConfirmRewards());
            Seconds(2);
        }
        ASSERT_TRUE(Settle());
    } else {
        Seconds(8);
    }
    ASSERT_TRUE(c.finish(*this));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Snapshot(), c.expected);
    run.Restart();
    ASSERT_TRUE(Restarted());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Snapshot(), c.expected) << "another start";
}

std::vector<std::tuple<int, int>> Params() {
    std::vector<std::tuple<int, int>> params;
    const auto& cases = SeasonOnceTest::Cases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (int cut = -1; cut < static_cast<int>(cases[i].cuts.size()); ++cut) params.emplace_back(static_cast<int>(i), cut);
    return params;
}

std::string CutName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    const int at = std::get<1>(info.param);
    return "case" + std::to_string(std::get<0>(info.param)) + (at < 0 ? "_whole" : "_cut" + std::to_string(at));
}

INSTANTIATE_TEST_SUITE_P(Cuts, SeasonOnceTest, ::testing::ValuesIn(Params()), CutName);

}  // namespace
