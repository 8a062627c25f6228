// The reward games as a player meets them in whole runs: the lucky card from its hub
// button and first-time tutorial to a paid stage, a new cycle after the fish and the
// renewal of the event; the wheel's spins and its prize; the free-coins offer after a
// store visit; and every cut of a kill on the way, after which the next start pays what an
// unbroken run pays, once.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/DateTime.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PrizeWheel.hpp"
#include "events/rewards/EarnFreeRewardScene.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/LuckyCardRules.hpp"
#include "events/rewards/LuckyCardScene.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "events/rewards/WheelScene.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/Serializer.hpp"
#include "engine/ui/Canvas.hpp"
#include "platform/DeviceProfile.hpp"
#include "platform/ScriptedAds.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/TutorialHelper.hpp"
#include "support/GameRun.hpp"
#include "support/UiTap.hpp"

namespace {

using Ads = mx::platform::ScriptedAds;

// Plays the reward games in whole runs of the game: a saved record is seeded, the game starts,
// taps go to node paths, and the result is read from both the live GameData and the stored record.
// RewardGamesWalk holds the shared steps, and its tests follow one way each through the lucky
// card, the wheel or the store's offer. RewardGamesCut reuses those steps to stop a run at a
// chosen moment, restart it and compare the player's Holdings with those of an unbroken run. The
// record, the scripted ads and the wall clock must be set before the start, since the hub acts on
// them as it opens.
const std::string kHub = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/";
// Built from kHub, so it has to stay below it: constants of one file are initialised from top to
// bottom.
const std::string kTitle = kHub + "home_pannel/default_layouts/title_layouts/";
const std::string kLuckyButton = kTitle + "right_layouts/btn_lucky_card";
const std::string kWheelButton = kTitle + "right_layouts/btn_wheel";
const std::string kLucky = "_Scene_Manager/default/lucky_card_scene(Clone)/main_canvas/root/default_layouts/";
// A prefix; the card's position from 0 to 24 is appended.
const std::string kCard = kLucky + "lucky_card_content/lucky_card_item/card_";
const std::string kHelp = "_Scene_Manager/default/lucky_card_tutorial_scene(Clone)/main_canvas/root/";
const std::string kPopupOk = "_Scene_Manager/default/booster_get_scene(Clone)/main_canvas/root/btn_ok";
const std::string kSpin = "_Scene_Manager/default/wheel_scene(Clone)/normal_canvas/root/button_spin";
const std::string kMultiply = "_Scene_Manager/default/wheel_reward_scene(Clone)/main_canvas/root/";
const std::string kStore = "_Scene_Manager/default/store_scene(Clone)/main_canvas/root/";
const std::string kOffer = "_Scene_Manager/default/earn_free_reward_scene(Clone)/main_canvas/root/";

// Inside the lucky card's dates.
mx::DateTime Clock() {
    return mx::DateTime::FromCivil(2027, 1, 10, 10, 0, 0);
}

BaseScene* Top() {
    return MySceneManager::GetDefault()->GetTopScene();
}

// Finds the first open scene of the type. One that is already closing can still be in the list and
// is passed over, so a null result means closed or never opened.
template <class T>
T* Open() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* t = dynamic_cast<T*>(s); t && !t->IsPendingDestroy()) return t;
    return nullptr;
}

// The node must exist and be active together with its parents; a hidden button is found but
// doesn't count.
bool Shown(const std::string& path) {
    mx::Node* n = mx::Scene::Find(path);
    return n && n->ActiveInHierarchy();
}

// Looks at inactive labels as well. The marker text keeps a missing node or label apart from an
// empty label when an expectation fails.
std::string Text(const std::string& path) {
    mx::Node* n = mx::Scene::Find(path);
    auto* label = n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
    return label ? label->GetText() : "<none>";
}

// Counts the rewarded videos shown and leaves out the other ad formats.
int Rewarded(const Ads& ads) {
    int n = 0;
    for (mx::platform::AdFormat f : ads.shows) n += f == mx::platform::AdFormat::Rewarded ? 1 : 0;
    return n;
}

// A booster without a line counts as 0, the same as one with none left.
int Count(const GameData& d, std::string_view booster) {
    for (const BoosterConfig& line : d.booster_configs)
        if (line.booster == booster) return line.number;
    return 0;
}

// What the reward games leave the player with.
struct Holdings {
    int coins = 0, shells = 0, level = 0, experience = 0, fish = 0, coupons = 0, spins = 0, reward_index = 0;
    bool pending = false;
    // The defaulted comparison covers each field, so a field added above is checked by every test
    // that compares Holdings.
    bool operator==(const Holdings&) const = default;
};

// GoogleTest prints both sides of a failed comparison through this. It has to live in the
// namespace of Holdings to be found.
std::ostream& operator<<(std::ostream& out, const Holdings& h) {
    return out << "coins " << h.coins << ", shells " << h.shells << ", level " << h.level << "/" << h.experience
               << ", fish " << h.fish << ", coupons " << h.coupons << ", spins " << h.spins << ", stage "
               << h.reward_index << (h.pending ? ", pending" : "");
}

Holdings Of(const GameData& d) {
    Holdings h;
    h.coins = Count(d, BoosterHelper::kCoins);
    h.shells = Count(d, BoosterHelper::kShell);
    h.level = d.player_level;
    h.experience = d.total_experience;
    // Adds up copies, not kinds, so a fish paid twice shows as 2.
    if (d.unique_fishes)
        for (const FishData& f : *d.unique_fishes) h.fish += f.fish_number;
    if (d.lucky_card_data) {
        h.coupons = d.lucky_card_data->reward_coupon_number;
        h.reward_index = d.lucky_card_data->reward_index;
    }
    h.spins = d.remian_wheel_number;
    // Joins the lucky card's pending reward with the lists the wheel uses, so one flag tells
    // whether anything is still owed.
    h.pending = LuckyCardRules::Pending(d) || !d.reset_boosters.empty() || !d.reset_fishes.empty();
    return h;
}

// The returning player: 12 wins, 1,250 coins, 5 shells, the lucky card's round of the
// shipped event (its tutorial seen) and today's spins.
GameData Player() {
    GameData d = GameData::LoadString(GameRun::ReturningPlayer());
    // Together with today's ticks below this keeps the hub from giving out new spins. A record
    // with false here and ticks of 0 gets seven, as a test further down shows.
    d.is_level_up = true;
    d.daily_wheel_ticks = Clock().Date().Ticks();
    d.remian_wheel_number = 5;
    LuckyCardData& round = d.lucky_card_data.emplace();
    round.lucky_card_start = true;
    round.round_number = 0;
    round.reward_coupon_number = 3;
    // Without this the first opening would bring the help pages over the cards.
    round.play_tutorial = true;
    // An end far ahead of the test clock, so the start doesn't renew the round and replace the
    // coupons set here.
    round.limit_ticks = mx::DateTime::FromCivil(2030, 12, 31, 23, 59, 59).Ticks();
    return d;
}

// A stage with `left` cards face down (the super card among them when `with_super`),
// the others flipped for 5 coins each.
void StageWith(GameData& d, int left, bool with_super, int reward_index = 0) {
    // Dereferences the round, so the record must have one, as Player() gives it.
    LuckyCardData& round = *d.lucky_card_data;
    round.reward_index = reward_index;
    round.flipping_reward.clear();
    round.all_reward.clear();
    // The flipped cards take the lowest positions. With 1 left, position 24 is the one to tap;
    // with 12 left, positions 0 to 12 are gone and 13 is the first free one.
    for (int i = 0; i < 25 - left; ++i) round.flipping_reward.push_back({i, 5, 0, ""});
    // Equal ends make a card pay exactly 5. The super card is drawn for certain when it is the
    // last one, and can't come while ten or more are left.
    for (int i = 0; i < left; ++i) round.all_reward.push_back({0, 5, 5, 0, with_super && i == 0});
}

class RewardGamesWalk : public ::testing::Test {
protected:
    // The clock is set before the start, because the hub checks the event's end and the day's
    // spins against it. A failed assertion here leaves this function but not the test that called
    // it.
    void StartWith(const GameData& record) {
        run.Harness().SetWallClock(Clock());
        run.Seed(serializer::ToJsonText(record));
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        Seconds(1.5);
    }
    void Seconds(double s) { run.Harness().Seconds(s); }
    // Waits until the screen takes taps again (flights lock it; experience may bring the
    // level-up screen over it, which is closed), then taps.
    bool TapWhenFree(const std::string& path, BaseScene* screen) {
        const bool free = run.Harness().RunUntil(
            [this, screen] {
                // The level-up screen would cover the cards for good. It is closed as soon as it
                // takes taps, and returning false keeps the wait going until the wanted screen is
                // on top again.
                if (auto* up = dynamic_cast<LevelUpgradeScene*>(Top()); up && up->GetGraphicRaycaster()) {
                    mx::Vec2 at;
                    if (mx::Node* close = up->node()->Find(LevelUpgradeScene::kClosePath); close && NodeScreenCenter(close, at))
                        TapAt(run.Harness(), at);
                    return false;
                }
                // Without a screen to wait for, the tap follows at once.
                return !screen || (Top() == screen && screen->GetGraphicRaycaster());
            },
            15, "the screen");
        return free && run.Tap(path);
    }
    bool OpenLuckyCard() {
        if (!run.Tap(kLuckyButton)) return false;
        if (!run.Harness().RunUntil([] { return Open<LuckyCardScene>() != nullptr; }, 5, "the lucky card")) return false;
        // Lets the opening settle before the first tap.
        Seconds(0.6);
        return true;
    }
    // Taps OK on every rewards popup that comes within the seconds; how many there were.
    int SettlePopups(double seconds = 3) {
        // Looks four times a second. A popup that was confirmed but is still closing is skipped,
        // or it would be counted twice; one that doesn't take taps yet is tried again at the next
        // step.
        int popups = 0;
        for (double t = 0; t < seconds; t += 0.25) {
            Seconds(0.25);
            auto* popup = dynamic_cast<BoosterGetScene*>(Top());
            if (!popup || popup->Confirmed() || !popup->GetGraphicRaycaster()) continue;
            if (run.Tap(kPopupOk)) ++popups;
        }
        return popups;
    }
    // Each test has its own game, and ads can be scripted on it before StartWith.
    GameRun run;
};

TEST_F(RewardGamesWalk, TheTutorialOpensTheScreenWithItsHelpAndFlipsPayAStage) {
    GameData record = Player();
    record.lucky_card_data.reset();  // the hub starts the event's round, with one coupon
    record.player_level = 12;        // a band of 160: the cards' experience brings no level-up
    StartWith(record);
    ASSERT_TRUE(Shown(kLuckyButton));
    EXPECT_NE(Text(kLuckyButton + "/remain_label"), "") << "the countdown to the event's end";
    ASSERT_TRUE(GameData::Get().lucky_card_data);
    EXPECT_EQ(GameData::Get().lucky_card_data->reward_coupon_number, 1);
    ASSERT_TRUE(TutorialHelper::tutorial) << "the first-time button tutorial";
    mx::Random::Seed(17);  // the screen's own draw follows
    ASSERT_TRUE(run.Tap(kLuckyButton));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kHelp + "close_button"); }, 5, "the help pages"));
    EXPECT_FALSE(TutorialHelper::tutorial);
    EXPECT_FALSE(LuckyCardHelper::running_button_help);
    // Saved while the pages are still open, so a kill now wouldn't bring them again.
    EXPECT_TRUE(run.StoredRecord().lucky_card_data->play_tutorial);
    Seconds(2.5);  // the pages pop in, the close button last
    ASSERT_TRUE(run.Tap(kHelp + "close_button"));
    Seconds(0.5);
    EXPECT_EQ(Text(kLucky + "reward_coupon/label"), "x1");
    EXPECT_EQ(Text(kLucky + "progress_background/super_reward/layout/booster_coins/label"), "x200");

    // Thirty coupons, and flips until the super card: each spends one, saved at once.
    GameData::Get().lucky_card_data->reward_coupon_number = 30;
    LuckyCardScene* screen = Open<LuckyCardScene>();
    screen->RefreshRewardCoupon();
    const int coins_before = Count(GameData::Get(), BoosterHelper::kCoins);
    int flips = 0;
    // The cards are tapped in order until the super card turns up, which can't be before flip 17:
    // after 16 flips nine are left, and the limit is ten.
    for (int card = 0; card < 25 && !LuckyCardRules::Pending(GameData::Get()); ++card) {
        ASSERT_TRUE(TapWhenFree(kCard + std::to_string(card), screen));
        ++flips;
        // Read from storage after each tap, so the coupon is proved spent before the card's flight
        // is over.
        EXPECT_EQ(run.StoredRecord().lucky_card_data->reward_coupon_number, 30 - flips);
    }
    ASSERT_TRUE(LuckyCardRules::Pending(GameData::Get()));
    EXPECT_GE(flips, 17);
    const GameData stored = run.StoredRecord();
    ASSERT_TRUE(stored.reset_lucky_card_reward_coins) << "the super reward pends with its flip";
    EXPECT_EQ(stored.reset_lucky_card_reward_coins->number, 200);
    int card_coins = 0;
    // The amounts are random, so the expected sum is taken from the saved flips. The super reward
    // isn't among them and is added as 200 below.
    for (const LuckyCardReward& r : stored.lucky_card_data->flipping_reward) card_coins += r.booster_coins;
    ASSERT_TRUE(run.Harness().RunUntil([] { return Open<BoosterGetScene>() != nullptr; }, 3, "the super popup"));
    Seconds(1);
    ASSERT_TRUE(run.Tap(kPopupOk));
    // Paid once, in the OK's frame; the next stage is dealt then too.
    const GameData paid = run.StoredRecord();
    EXPECT_EQ(Count(paid, BoosterHelper::kCoins), coins_before + card_coins + 200);
    EXPECT_EQ(paid.lucky_card_data->reward_index, 1);
    EXPECT_TRUE(paid.lucky_card_data->flipping_reward.empty());
    EXPECT_FALSE(LuckyCardRules::Pending(paid));
    Seconds(4);
    ASSERT_EQ(Open<LuckyCardScene>(), screen) << "the same screen, dealt again";
    EXPECT_EQ(GameData::Get().lucky_card_data->all_reward.size(), 25u);
    // A fresh second stage begins at a quarter of the bar.
    EXPECT_FLOAT_EQ(screen->BarWidth(), 202.5f);
    EXPECT_EQ(Text(kLucky + "progress_background/super_reward/layout/booster_shell/label"), "x20");
    // Compared again after the deal, to show that the new stage didn't pay a second time.
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kCoins), coins_before + card_coins + 200);

    // Without coupons: the toast, nothing spent or flipped.
    GameData::Get().lucky_card_data->reward_coupon_number = 0;
    ASSERT_EQ(Top(), screen) << "the help pages came with the first opening only";
    // The tap itself goes through; it is the missing coupon that stops the flip.
    ASSERT_TRUE(TapWhenFree(kCard + "3", screen));
    EXPECT_TRUE(MemoryStringExtensions::IsToastShowing());
    EXPECT_TRUE(GameData::Get().lucky_card_data->flipping_reward.empty());
    EXPECT_EQ(GameData::Get().lucky_card_data->all_reward.size(), 25u);
}

TEST_F(RewardGamesWalk, AWonDealFliesItsCouponAndTheFourthStagesFishStartsAgain) {
    GameData record = Player();
    // The fourth stage with its super card as the last one left.
    StageWith(record, 1, true, 3);
    StartWith(record);
    ASSERT_TRUE(run.Tap(kHub + "bottom_pannel/background/play_button"));
    ASSERT_TRUE(run.RunUntilPlay(5));
    ASSERT_TRUE(run.WinDeal());
    ASSERT_TRUE(run.Collect());
    // Cutting the five characters of "root/" off the hub's path gives main_canvas, under which the
    // flying coupon is a neighbour of root.
    ASSERT_TRUE(run.Harness().RunUntil([] { return mx::Scene::Find(kHub.substr(0, kHub.size() - 5) +
                                                                    "level_reward_lucky_card(Clone)") != nullptr; },
                                       15, "the coupon's flight"));
    EXPECT_EQ(Text(kHub.substr(0, kHub.size() - 5) + "level_reward_lucky_card(Clone)/label"), "+1");
    // The player starts with 3 coupons, and the won deal adds one.
    EXPECT_EQ(run.StoredRecord().lucky_card_data->reward_coupon_number, 4) << "saved before it flies";
    ASSERT_TRUE(run.SettleOnHub());

    // The last card of the fourth stage is its super card: the fish.
    ASSERT_TRUE(OpenLuckyCard());
    // Position 24 is the one still face down.
    ASSERT_TRUE(run.Tap(kCard + "24"));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Open<BoosterGetScene>() != nullptr; }, 3, "the fish popup"));
    EXPECT_EQ(run.StoredRecord().reset_lucky_card_reward_fishes, std::vector<std::string>{"14"});
    Seconds(1);
    ASSERT_TRUE(run.Tap(kPopupOk));
    const GameData paid = run.StoredRecord();
    ASSERT_TRUE(paid.unique_fishes);
    EXPECT_EQ(paid.unique_fishes->front().string_fish, "14");
    EXPECT_EQ(paid.lucky_card_data->reward_index, 0) << "a new cycle";
    // Unlike a step to the next stage, the end of a cycle leaves both lists empty. An empty stage
    // is valid, and the next one is dealt from there.
    EXPECT_TRUE(paid.lucky_card_data->all_reward.empty() && paid.lucky_card_data->flipping_reward.empty());
    EXPECT_FALSE(LuckyCardRules::Pending(paid));
    // The fish ends the visit: the screen closes by itself instead of dealing again.
    ASSERT_TRUE(run.Harness().RunUntil([] { return Open<LuckyCardScene>() == nullptr; }, 3, "the screen's close"));
}

TEST_F(RewardGamesWalk, ARenewedEventPaysTheOldPendingRewardOnceInThePopup) {
    GameData record = Player();
    StageWith(record, 3, false);
    // Ten days before the test clock, so the start finds the event over and begins a new round.
    record.lucky_card_data->limit_ticks = mx::DateTime::FromCivil(2026, 12, 31, 0, 0, 0).Ticks();
    record.reset_lucky_card_reward_coins = BoosterConfig{BoosterHelper::kCoins, 300};
    StartWith(record);
    // The player's 3 old coupons give way to the 1 of a new round, yet the pending 300 coins must
    // outlive that change.
    EXPECT_EQ(GameData::Get().lucky_card_data->reward_coupon_number, 1) << "the new event's round";
    // The lucky card's own pending fields are already empty while the reward waits in the popup,
    // so the renewed round can't pay it again.
    EXPECT_FALSE(LuckyCardRules::Pending(GameData::Get()));
    EXPECT_EQ(SettlePopups(), 1);
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kCoins), 1250 + 300);
    EXPECT_EQ(Of(run.StoredRecord()).pending, false);
    // The second start has to find nothing owed: no popup, and the coins still at 1,550.
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    EXPECT_EQ(SettlePopups(), 0);
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kCoins), 1250 + 300);
    EXPECT_EQ(GameData::Get().lucky_card_data->reward_coupon_number, 1);
}

TEST_F(RewardGamesWalk, TheWheelSpendsASpinAsItTurnsAndPaysItsPrizeOnce) {
    GameData record = Player();
    // Each rewarded video counts as watched from here on.
    run.services.ads->Script(mx::platform::AdFormat::Rewarded).show = Ads::ShowAnswer::Earned;
    StartWith(record);
    ASSERT_TRUE(Shown(kWheelButton));
    EXPECT_EQ(Text(kWheelButton + "/number_background/label"), "5");
    // Cancel: x1.
    for (int times : {1, 0}) {
        const int spins = GameData::Get().remian_wheel_number;
        const Holdings before = Of(GameData::Get());
        ASSERT_TRUE(run.Tap(kWheelButton));
        ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kSpin); }, 5, "the wheel"));
        Seconds(0.6);
        ASSERT_TRUE(run.Tap(kSpin));
        // Taken off and saved in the frame of the tap, so a kill during the turn can't give the
        // spin back.
        EXPECT_EQ(run.StoredRecord().remian_wheel_number, spins - 1) << "spent as it starts";
        auto* wheel = Open<WheelScene>();
        ASSERT_TRUE(wheel && wheel->Wheel());
        // The slot is fixed when the wheel starts, not where it stops. That lets the prize be
        // saved as pending right away, and lets the test work it out in advance.
        const int slot = wheel->Wheel()->Target();
        const std::vector<BoosterConfig> prize = WheelHelper::PrizeLines(slot);
        EXPECT_EQ(run.StoredRecord().reset_boosters, prize) << "pending from then";
        ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kMultiply + "button_cancel"); }, 8, "the prize"));
        Seconds(1);
        const int multiple = WheelHelper::normal_wheel_configs[static_cast<std::size_t>(slot)].multiple;
        ASSERT_TRUE(run.Tap(kMultiply + (times == 1 ? "button_cancel" : "button_multiple")));
        ASSERT_TRUE(run.Harness().RunUntil([] { return Open<WheelScene>() == nullptr && !Shown(kMultiply + "button_cancel"); },
                                           15, "the popups' close"));
        Seconds(3);
        const int paid_times = times == 1 ? 1 : multiple;
        Holdings expected = before;
        expected.spins -= 1;
        // The conditional picks the field that grows: a coin line adds to the coins, any other
        // line is counted as shells.
        for (const BoosterConfig& line : prize)
            (line.booster == BoosterHelper::kCoins ? expected.coins : expected.shells) += line.number * paid_times;
        EXPECT_EQ(Of(GameData::Get()), expected) << (times == 1 ? "cancel" : "the video");
        EXPECT_EQ(Text(kWheelButton + "/number_background/label"), std::to_string(spins - 1));
        // The second spin starts from the hub, which must take taps again first.
        run.Harness().RunUntil([] { return Top() && Top()->GetGraphicRaycaster(); }, 10, "the hub");
    }
}

TEST_F(RewardGamesWalk, WithoutVideosTheWheelHidesUntilOneCanBeOffered) {
    GameData record = Player();
    run.services.ads->start_seconds = 16;  // past the start-up's wait for the ads
    StartWith(record);
    EXPECT_FALSE(Shown(kWheelButton));
    // The button appears during the same visit to the hub, without a restart, and the spins are
    // untouched.
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kWheelButton); }, 30, "the wheel button"));
    EXPECT_EQ(Text(kWheelButton + "/number_background/label"), "5");
}

TEST_F(RewardGamesWalk, AnOldRecordGetsSevenSpinsOnceThenFive) {
    GameData record = Player();
    // These two values mark an old record: no level-up flag and no day of a last refill.
    record.is_level_up = false;
    record.daily_wheel_ticks = 0;
    StartWith(record);
    EXPECT_EQ(Text(kWheelButton + "/number_background/label"), "7");
    EXPECT_EQ(run.StoredRecord().remian_wheel_number, 7);
    // The clock moves before the restart, since the start compares the days. The next day's refill
    // is the usual five, and the seven don't come back.
    run.Harness().SetWallClock(Clock().AddDays(1));
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    Seconds(1.5);
    EXPECT_EQ(Text(kWheelButton + "/number_background/label"), "5");
}

TEST_F(RewardGamesWalk, TheStoreClosedWithoutBuyingOffersThirtyCoinsForAVideo) {
    GameData record = Player();
    // A reference into the ad script, so changing it later changes the answer of the next video.
    auto& rewarded = run.services.ads->Script(mx::platform::AdFormat::Rewarded);
    // The first video is closed too early and earns nothing.
    rewarded.show = Ads::ShowAnswer::NotEarned;
    StartWith(record);
    // Opens the store and closes it without a purchase, which is what brings the offer.
    auto visit = [this] {
        EXPECT_TRUE(run.Tap(kTitle + "booster_coins"));
        EXPECT_TRUE(run.Harness().RunUntil([] { return Shown(kStore + "TitleBg/button_close"); }, 5, "the store"));
        Seconds(1);
        EXPECT_TRUE(run.Tap(kStore + "TitleBg/button_close"));
        Seconds(1);
    };
    visit();
    ASSERT_TRUE(Shown(kOffer + "claim_button"));
    EXPECT_EQ(Text(kOffer + "little_icon/label"), "+30");
    // An unwatched video keeps the offer; two taps start one video.
    ASSERT_TRUE(run.Tap(kOffer + "claim_button"));
    ASSERT_TRUE(run.Tap(kOffer + "claim_button"));
    Seconds(3);
    EXPECT_EQ(Rewarded(*run.services.ads), 1);
    EXPECT_TRUE(Shown(kOffer + "claim_button"));
    rewarded.show = Ads::ShowAnswer::Earned;
    ASSERT_TRUE(run.Tap(kOffer + "claim_button"));
    ASSERT_TRUE(run.Tap(kOffer + "claim_button"));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Open<BoosterGetScene>() != nullptr; }, 10, "the coins' popup"));
    EXPECT_EQ(Rewarded(*run.services.ads), 2);
    // Read with the popup already open. The 30 coins arrive with its OK, so they aren't in this
    // count yet.
    const int coins = Count(GameData::Get(), BoosterHelper::kCoins);
    EXPECT_EQ(SettlePopups(), 1);
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kCoins), coins + 30);
    EXPECT_EQ(Open<EarnFreeRewardScene>(), nullptr) << "both closed";
    // The offer rests for a minute after a paid video. This visit comes at about half of it, and
    // the one after another 30 seconds lies past it.
    Seconds(28);
    visit();
    EXPECT_EQ(Open<EarnFreeRewardScene>(), nullptr) << "30 s after the paid one";
    Seconds(30);
    visit();
    EXPECT_NE(Open<EarnFreeRewardScene>(), nullptr) << "past the minute";
}

TEST_F(RewardGamesWalk, AWheelSlotWithoutItsPictureStillWinsAndPays) {
    StartWith(Player());
    // Changed in the loaded table after the start, so each slot the wheel may stop at lacks its
    // picture.
    for (WheelConfig& row : WheelHelper::normal_wheel_configs) row.string_prefab = "no_such_prize";
    const Holdings before = Of(GameData::Get());
    ASSERT_TRUE(run.Tap(kWheelButton));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kSpin); }, 5, "the wheel"));
    Seconds(0.6);
    ASSERT_TRUE(run.Tap(kSpin));
    const int slot = Open<WheelScene>()->Wheel()->Target();
    // The slot must be a valid one before it is used to look up the prize.
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kMultiply + "button_cancel"); }, 8, "the prize"));
    Seconds(1);
    ASSERT_TRUE(run.Tap(kMultiply + "button_cancel"));
    Seconds(3);
    Holdings expected = before;
    expected.spins -= 1;
    // The cancel button pays the prize once, so no multiple is applied.
    for (const BoosterConfig& line : WheelHelper::PrizeLines(slot))
        (line.booster == BoosterHelper::kCoins ? expected.coins : expected.shells) += line.number;
    EXPECT_EQ(Of(GameData::Get()), expected);
}

TEST_F(RewardGamesWalk, AClockSetBackRestartsTheMagicCountdownFromNow) {
    GameData record = Player();
    // One charge, timed from a moment that lies in the future, as after setting the clock back.
    record.magic_data = MagicData{1, Clock().AddDays(3).Ticks()};  // timed from three days ahead
    StartWith(record);
    ASSERT_TRUE(GameData::Get().magic_data);
    const double from_start = (mx::DateTime::FromTicks(GameData::Get().magic_data->last_time) - Clock()).TotalSeconds();
    // The 10 seconds allow for the time the start-up itself takes.
    EXPECT_NEAR(from_start, 0, 10) << "now, at the hub's start";
    // One second more than the five minutes a charge takes.
    Seconds(301);
    EXPECT_EQ(GameData::Get().magic_data->number, 2) << "a charge after five minutes, not three days";
}

TEST_F(RewardGamesWalk, OnALowTierPhoneTheAquariumComesBackHoweverTheScreensClose) {
    // Changes the memory in a copy of the current profile and sets it before the start, so the
    // game comes up as on a small phone.
    mx::platform::DeviceProfile phone = mx::platform::DeviceProfile::Current();
    phone.memory_mb = 2048;
    mx::platform::DeviceProfile::Set(phone);
    StartWith(Player());
    // Asks for the canvas component's own switch, not the node's. A missing canvas counts as not
    // drawn.
    auto aquarium_drawn = [] {
        mx::Node* canvas = mx::Scene::Find("aquarium_background(Clone)/main_canvas");
        auto* c = canvas ? canvas->GetComponent<mx::Canvas>() : nullptr;
        return c && c->enabled;
    };
    ASSERT_TRUE(aquarium_drawn());
    ASSERT_TRUE(OpenLuckyCard());
    EXPECT_FALSE(aquarium_drawn());
    run.Back();  // the close button's way
    Seconds(1);
    EXPECT_EQ(Open<LuckyCardScene>(), nullptr);
    EXPECT_TRUE(aquarium_drawn());
    // The wheel closes by itself after its spin.
    ASSERT_TRUE(run.Tap(kWheelButton));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kSpin); }, 5, "the wheel"));
    EXPECT_FALSE(aquarium_drawn());
    Seconds(0.6);
    ASSERT_TRUE(run.Tap(kSpin));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kMultiply + "button_cancel"); }, 8, "the prize"));
    Seconds(1);
    // The wheel has gone while the prize popup is still open, and the aquarium must be back by
    // then already.
    EXPECT_EQ(Open<WheelScene>(), nullptr);
    EXPECT_TRUE(aquarium_drawn());
}

// --- a kill anywhere on the way ---

struct Cut {
    // Names the moment in failure messages and in the test's name. The text "mid-flight" also
    // selects the stage the test seeds, so changing it changes the test.
    const char* where;
    // True for a cut on the wheel; false makes the test open the lucky card before reach runs.
    bool wheel;
    // From the hub to the cut.
    std::function<bool(RewardGamesWalk&)> reach;
};

// Each parameter is one moment of the kill. The helpers are protected in the base, and the using
// lines open them to the free functions and lambdas below.
class RewardGamesCut : public RewardGamesWalk, public ::testing::WithParamInterface<Cut> {
public:
    using RewardGamesWalk::OpenLuckyCard;
    using RewardGamesWalk::Seconds;
    using RewardGamesWalk::SettlePopups;
    using RewardGamesWalk::TapWhenFree;
    GameRun& Run() { return run; }
    // Filled in by Spin; -1 means that no wheel was turned, and the test refuses to work out a
    // prize from it.
    int prize_slot = -1;
};

bool TapCard(RewardGamesCut& c, int card) {
    return c.TapWhenFree(kCard + std::to_string(card), Open<LuckyCardScene>());
}

bool SuperPopup(RewardGamesCut& c) {
    return c.Run().Harness().RunUntil([] { return Open<BoosterGetScene>() != nullptr; }, 3, "the popup");
}

// Turns the wheel and notes its slot at once, while the scene is open. After the kill the slot is
// needed to know what must be paid.
bool Spin(RewardGamesCut& c) {
    if (!c.Run().Tap(kWheelButton)) return false;
    if (!c.Run().Harness().RunUntil([] { return Shown(kSpin); }, 5, "the wheel")) return false;
    c.Seconds(0.6);
    if (!c.Run().Tap(kSpin)) return false;
    c.prize_slot = Open<WheelScene>()->Wheel()->Target();
    return true;
}

TEST_P(RewardGamesCut, TheNextStartPaysWhatAnUnbrokenRunPaysOnce) {
    const Cut& cut = GetParam();
    GameData record = Player();
    // The lucky card: a coin card among the first flips, or the super card as the last one.
    const bool coin_card = std::string_view(cut.where) == "mid-flight";
    StageWith(record, coin_card ? 12 : 1, true);
    StartWith(record);
    // Taken before anything is spent, so the expected result counts the whole way from the hub.
    const Holdings before = Of(GameData::Get());
    if (!cut.wheel) {
        ASSERT_TRUE(OpenLuckyCard());
    }
    ASSERT_TRUE(cut.reach(*this));
    Holdings expected = before;
    if (cut.wheel) {
        ASSERT_GE(prize_slot, 0);
        expected.spins -= 1;
        for (const BoosterConfig& line : WheelHelper::PrizeLines(prize_slot))
            (line.booster == BoosterHelper::kCoins ? expected.coins : expected.shells) += line.number;
    } else {
        // Each lucky card cut flips one card and so costs one coupon. A plain card adds its 5
        // coins. The super card adds the first stage's 200 in their place, hence 200 - 5, and
        // moves the player to the next stage.
        expected.coupons -= 1;
        expected.coins += 5;
        if (!coin_card) {
            expected.coins += 200 - 5;
            expected.reward_index = 1;
        }
    }
    // From here the result must not depend on the cut: what was spent stays spent, and what was
    // won is paid.
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    // The number of popups isn't checked, since a cut after the OK has nothing left to show. The
    // holdings decide.
    SettlePopups(6);
    EXPECT_EQ(Of(GameData::Get()), expected) << cut.where;
    // The stored record is compared as well, because it is what a further start would load.
    EXPECT_EQ(Of(run.StoredRecord()), expected) << cut.where << ", as saved";
    // A further start pays nothing.
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    EXPECT_EQ(SettlePopups(4), 0) << cut.where;
    EXPECT_EQ(Of(GameData::Get()), expected) << cut.where;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, RewardGamesCut,
    ::testing::Values(
        Cut{"the tap's frame", false, [](RewardGamesWalk& w) { return TapCard(static_cast<RewardGamesCut&>(w), 24); }},
        Cut{"mid-flight", false,
            [](RewardGamesWalk& w) {
                auto& c = static_cast<RewardGamesCut&>(w);
                // With twelve cards left, 13 is the first position still face down.
                if (!TapCard(c, 13)) return false;
                c.Seconds(0.3);
                // The screen refuses taps while the coins fly, so this proves that the cut really
                // falls within the flight.
                return Open<LuckyCardScene>() && !Open<LuckyCardScene>()->GetGraphicRaycaster();
            }},
        Cut{"the super popup open", false,
            [](RewardGamesWalk& w) {
                auto& c = static_cast<RewardGamesCut&>(w);
                return TapCard(c, 24) && SuperPopup(c);
            }},
        Cut{"just after OK", false,
            [](RewardGamesWalk& w) {
                auto& c = static_cast<RewardGamesCut&>(w);
                if (!TapCard(c, 24) || !SuperPopup(c)) return false;
                c.Seconds(1);
                // The kill follows the tap directly, with no further time passing.
                return c.Run().Tap(kPopupOk);
            }},
        Cut{"the turn-back", false,
            [](RewardGamesWalk& w) {
                auto& c = static_cast<RewardGamesCut&>(w);
                if (!TapCard(c, 24) || !SuperPopup(c)) return false;
                c.Seconds(1);
                if (!c.Run().Tap(kPopupOk)) return false;
                // Long enough after the OK for the next stage to be on its way, and shorter than
                // the 4 seconds the walk above allows it.
                c.Seconds(1.5);
                return true;
            }},
        Cut{"mid-spin", true, [](RewardGamesWalk& w) {
                auto& c = static_cast<RewardGamesCut&>(w);
                if (!Spin(c)) return false;
                // One second into the turn, with the spin spent and the prize pending.
                c.Seconds(1);
                return true;
            }},
        Cut{"the 0.8 s wait", true,
            [](RewardGamesWalk& w) {
                auto& c = static_cast<RewardGamesCut&>(w);
                if (!Spin(c)) return false;
                // The wheel has to be open still, or the cut would fall after the wait, into the
                // multiply popup.
                c.Seconds(4.3);
                return Open<WheelScene>() != nullptr;
            }},
        Cut{"the multiply popup open", true,
            [](RewardGamesWalk& w) {
                auto& c = static_cast<RewardGamesCut&>(w);
                return Spin(c) &&
                       c.Run().Harness().RunUntil([] { return Shown(kMultiply + "button_cancel"); }, 8, "the prize");
            }},
        Cut{"cancel mid-flight", true, [](RewardGamesWalk& w) {
                auto& c = static_cast<RewardGamesCut&>(w);
                if (!Spin(c) ||
                    !c.Run().Harness().RunUntil([] { return Shown(kMultiply + "button_cancel"); }, 8, "the prize"))
                    return false;
                c.Seconds(1);
                if (!c.Run().Tap(kMultiply + "button_cancel")) return false;
                // The prize is confirmed by now and its flight has begun, so the next start must
                // not pay it a second time.
                c.Seconds(0.3);
                return true;
            }}),
    [](const ::testing::TestParamInfo<Cut>& param) {
        // GoogleTest doesn't take spaces or punctuation in a test's name, so letters and digits
        // alone are kept: "the 0.8 s wait" becomes "the08swait". Two moments must still differ
        // after that, since names have to be unique.
        std::string name;
        for (const char* p = param.param.where; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
