// A won deal from the board to the hub: the rewards go into the record when the win is
// routed and leave it one by one as the hub pays them, so a settlement cut anywhere (the
// process killed without its quit save) pays exactly what an uninterrupted one pays.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/MyStackHelper.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/DateTime.hpp"
#include "engine/Formatter.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/ui/Label.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "platform/ScriptedAds.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "services/MyRateHelper.hpp"
#include "support/GameRun.hpp"
#include "support/UiTap.hpp"

namespace {

using Ads = mx::platform::ScriptedAds;
// 24 × 60 × 60 seconds times 10,000,000 ticks a second: a tick is 100 ns here.
constexpr std::int64_t kDay = 864'000'000'000LL;
const std::string kPlay = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/play_button";
const std::string kCoinsLabel = std::string("main_canvas/root/home_pannel/default_layouts/title_layouts/booster_coins/label");

// The fixed moment the game's clock is set to. The events' end times are counted from it as well,
// so the rounds run whatever the real date is.
mx::DateTime Noon() {
    return mx::DateTime::FromCivil(2026, 12, 27, 12, 0, 0);
}

// A returning player with 100 coins, shells (the shell store shown already), 12 wins and a
// round of every event running.
std::string Player(int player_level, int total_experience, const std::string& extra = "") {
    // Five days past the clock that StartAt sets, so even the test that stays away for three hours
    // cannot let a round run out.
    const long long until = Noon().Ticks() + 5 * kDay;
    // Doubled braces come out as single ones, and {0} to {4} are filled from the arguments. The
    // text of `extra` lands right behind the last member and before the closing brace, so it must
    // be empty or begin with a comma.
    return mx::Formatter::Format(
        R"({{"play_install_ticks": 638700000000000000, "play_number": 14, "play_level_tutorial": true,
            "player_level": {0}, "total_experience": {1}, "tutorial_level_completed_watch_video": true,
            "booster_configs": [{{"booster": "booster_coins", "number": 100}}, {{"booster": "booster_shell", "number": 2}}],
            "shellstore_data": {{"play_tutorial": true}}, "challenge_tutorial": true,
            "polymeric_solitaire_results": [{{"type": 0, "play_count": 12}}, {{"type": 1, "play_count": 12}}, {{"type": 2}}],
            "battle_pass_data": {{"battle_pass_start": true, "round_tutorial": true, "limit_ticks": {2}, "play_level": 5}},
            "puzzle_data": {{"puzzle_start": true, "limit_ticks": {2}, "play_tutorial": true}},
            "lucky_card_data": {4},
            "save_fish_data": {{"save_fish_start": true, "real_end_ticks": {2}, "limit_ticks": {2}, "play_tutorial": true}},
            "treasure_box_data": {{"_ticks": {2}, "play_tutorial": true}}{3}}})",
        player_level, total_experience, until, extra, GameRun::LuckyCardRoundSeen());
}

// What a settled deal leaves in the record.
struct Outcome {
    int coins = 0;
    // Counted from zero, one below the level on the hub's badge: 1 is stored where the badge shows
    // 2.
    int player_level = 0;
    // Experience inside the current level, despite the name. From 40 of 60, a win's 20 fills the
    // level and this goes back to 0.
    int total_experience = 0;
    int stars = 0;
    int battle_pass = 0;
    int lucky_card = 0;
    int save_fish = 0;
    // True while a settlement number is still in the record, which means that something is owed
    // and not yet paid.
    bool pending = false;
    // Compares every field, pending included, so a deal that paid in full but left a number behind
    // still counts as different.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest prints a failed comparison through this. It has to stay in the namespace of Outcome
// to be found.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "{coins " << o.coins << ", level " << o.player_level << " (" << o.total_experience
               << "), stars " << o.stars << ", pass " << o.battle_pass << ", lucky " << o.lucky_card << ", fish "
               << o.save_fish << (o.pending ? ", pending" : "") << "}";
}

// Reads the live record or a stored one alike. A missing event block counts as 0, so records with
// and without a running round can be compared.
Outcome Of(const GameData& d) {
    Outcome o;
    for (const auto& line : d.booster_configs)
        if (line.booster == BoosterHelper::kCoins) o.coins = line.number;
    o.player_level = d.player_level;
    o.total_experience = d.total_experience;
    o.stars = d.treasure_box_level_star;
    o.battle_pass = d.battle_pass_data ? d.battle_pass_data->next_reward_number : 0;
    o.lucky_card = d.lucky_card_data ? d.lucky_card_data->reward_coupon_number : 0;
    o.save_fish = d.save_fish_data ? d.save_fish_data->collect_count : 0;
    // A new settlement number in the record has to be added here too, or the checks for a leftover
    // will not notice it.
    o.pending = d.settlement_coin || d.settlement_experience || d.settlement_battle_pass_reward_number ||
                d.settlement_puzzle_reward_number || d.settlement_lucky_card_reward_coupin_number ||
                d.settlement_save_fish_number || d.settlement_multiple || d.settlement_treasure_box_star;
    return o;
}

// Drives a whole game from a seeded record. GoogleTest builds a new fixture for each test, so no
// run carries over into the next one.
class SettlementTest : public ::testing::Test {
protected:
    // The clock, the rating preference and the record are set before Start, so the game already
    // finds them while it loads. A failed ASSERT in here leaves only this helper, and the calling
    // test goes on.
    void StartAt(const std::string& record) {
        run.Harness().SetWallClock(Noon());
        // Rated before: the star dialog does not come between the deals.
        mx::PreferenceStore::Current()->SetString(MyRateHelper::kVersionKey, "1.0");
        run.Seed(record);
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        Seconds(1);
    }
    void Seconds(double s) { run.Harness().Seconds(s); }
    // Play from the hub up to the opened win screen.
    bool PlayAndWin() {
        // Stops at the first stage that is not reached and returns false, which the callers turn
        // into a failed test or an unreached cut.
        if (!run.Tap(kPlay) || !run.RunUntilPlay(5)) return false;
        return run.WinDeal();
    }
    // Everything the hub does after a settlement, the level-up screen closed on its way.
    void Settle(double seconds = 12) {
        // Goes in quarter seconds, 48 of them for the usual 12, because the level-up screen can
        // come up at a moment the test does not know. It would stay on top of the hub if nobody
        // closed it.
        for (double t = 0; t < seconds; t += 0.25) {
            Seconds(0.25);
            auto* screen = dynamic_cast<LevelUpgradeScene*>(MySceneManager::GetDefault()->GetTopScene());
            mx::Node* close = screen ? screen->node()->Find(LevelUpgradeScene::kClosePath) : nullptr;
            mx::Vec2 at;
            // The tap waits until the screen has its raycaster and the button a place on the
            // screen. Until then the next quarter second tries again.
            if (close && screen->GetGraphicRaycaster() && NodeScreenCenter(close, at)) TapAt(run.Harness(), at);
        }
    }
    std::string CoinsShown() const {
        mx::Node* n = run.Hub() ? run.Hub()->node()->Find(kCoinsLabel) : nullptr;
        auto* l = n ? n->GetComponent<mx::Label>() : nullptr;
        return l ? l->GetText() : "<none>";
    }
    // The names in queue order. An entry queued without a name shows up as an empty string and
    // keeps its place in the list.
    static std::vector<std::string> Queued() {
        std::vector<std::string> names;
        for (const auto& e : MyStackHelper::queued_stacks) names.push_back(e.name);
        return names;
    }

    GameRun run;
};

TEST_F(SettlementTest, AfterAWinTheHubQueuesTheSettlementThenTheIntroChecksInOrder) {
    StartAt(Player(25, 0));
    ASSERT_TRUE(MyBattlePassHelper::Available() && PuzzleHelper::Available() && LuckyCardHelper::Available() &&
                SaveFishHelper::Available())
        << "every event runs";
    // Set before the tap because the deal's reward numbers are drawn on the way to the board, and
    // taken away once the board is there.
    mx::Random::SetSource([] { return std::uint64_t{1}; });  // the puzzle's piece is drawn: 1
    ASSERT_TRUE(run.Tap(kPlay));
    ASSERT_TRUE(run.RunUntilPlay(5));
    mx::Random::SetSource({});
    // A copy of what the deal carries, taken before the win. The settlement numbers in the record
    // come from these.
    const SolitaireStart deal = run.Board()->solitaire_start;
    EXPECT_EQ(deal.battle_pass_reward_number, 1) << "the pass's first tier";
    EXPECT_EQ(deal.puzzle_reward_number, 1);
    EXPECT_EQ(deal.lucky_card_number, 1);
    EXPECT_EQ(deal.save_fish_number, 1);
    ASSERT_TRUE(run.WinDeal());
    EXPECT_EQ(GameData::Get().settlement_coin, 10) << "written when the win was routed";
    ASSERT_TRUE(run.Collect());
    // Stops in the first frame that has something queued. The checks below depend on that: some
    // rewards are paid by then and the experience is not.
    ASSERT_TRUE(run.Harness().RunUntil([] { return !MyStackHelper::queued_stacks.empty(); }, 2, "the queue"));
    EXPECT_FALSE(MyStackHelper::stack_strings.empty()) << "the 0.5 s delay runs first";
    // Compared as a whole, so an additional, missing or swapped entry fails. A new intro check in
    // the hub has to be entered here at its place.
    const std::vector<std::string> expected = {
        "TreasureBoxHelper::LevelCompleted" /* the box is not full: no tutorial */,
        "PassLevelHelper::AppendCoinsByStacks", "MyStackHelper::AppendDelayStack(1.5)",
        "MyExperienceHelper::AppendExperienceWithEffect", "MyBattlePassHelper::LevelCompleted",
        "PuzzleHelper::LevelCompleted", "PuzzleHelper::OpenPuzzleScene", "LuckyCardHelper::LevelCompleted", "SaveFishHelper::LevelCompleted",
        "GashaponHelper::OpenGashapon", "LuckyCardHelper::OpenLuckyCard",
        "MyChallengesHelper::OpenChallenges", "MyBattlePassHelper::OpenBattlePass", "PuzzleHelper::OpenPuzzle",
        "EndlessTreasureHelper::OpenEndlessTreasure", "SaveFishHelper::OpenSaveFish",
        "" /* the shell store's first look, queued without a name (the player holds shells) */,
        "ApplicationVersionHelper::OpenApplicationVersion",
        // The wheel's button shows (spins left, a video ready): no poll for it is queued.
        "MyRateHelper::RateApplication", "MyVideoHelper::UpdateRewardVideoRunning"};
    EXPECT_EQ(Queued(), expected);
    // Paid in that frame: the star, the coins and the event numbers; the experience when its
    // entry runs.
    const GameData& d = GameData::Get();
    // The number is cleared in the same frame that pays the coins: 100 + 10 = 110 below and
    // nothing left here. Were the two apart, a kill between them would pay twice or not at all.
    EXPECT_EQ(d.settlement_coin, 0);
    EXPECT_EQ(d.settlement_treasure_box_star, 0);
    EXPECT_EQ(d.settlement_battle_pass_reward_number, 0);
    // Still owed, as its entry stands in the queue behind the coins and the 1.5 s delay. A game
    // killed now finds the 20 in the record at its next start.
    EXPECT_EQ(d.settlement_experience, 20);
    EXPECT_EQ(Of(d).coins, 110);
    Settle();
    EXPECT_EQ(GameData::Get().settlement_experience, 0);
    EXPECT_TRUE(MyStackHelper::queued_stacks.empty());
}

// The replay is handed the first deal's own start data, so the rewards are carried over instead of
// drawn again.
TEST_F(SettlementTest, AReplayKeepsTheRewardNumbersAndStartsNoNewGame) {
    StartAt(Player(25, 0));
    ASSERT_TRUE(run.Tap(kPlay));
    ASSERT_TRUE(run.RunUntilPlay(5));
    const SolitaireStart first = run.Board()->solitaire_start;
    // Read with the first deal already on the board, so a replay that counted as a new game would
    // show as one more.
    const int started = GameData::Get().play_number;
    MySolitaireHelper::PlayNormalSoltaireLevel(first, nullptr);  // the replay of the same deal
    ASSERT_TRUE(run.WinDeal());
    EXPECT_EQ(GameData::Get().play_number, started);
    // The win is routed but not collected, so the numbers still stand in the record. They are
    // compared with the first deal and not with constants because no random source is fixed in
    // this test and the puzzle piece may differ from run to run.
    EXPECT_EQ(GameData::Get().settlement_coin, first.coin);
    EXPECT_EQ(GameData::Get().settlement_battle_pass_reward_number, first.battle_pass_reward_number);
    EXPECT_EQ(GameData::Get().settlement_puzzle_reward_number, first.puzzle_reward_number);
}

TEST_F(SettlementTest, CollectingPaysTenAndAWatchedVideoTenTimesItsMultiple) {
    StartAt(Player(25, 0));
    ASSERT_TRUE(PlayAndWin());
    ASSERT_TRUE(run.Collect());
    Settle(12);  // the star, the puzzle piece, the lucky card's coupon, the battle pass's points and save-the-fish's win fly in
    EXPECT_EQ(Of(GameData::Get()).coins, 110) << "collect";

    // Set only now, after the first win was collected without a video. From here a rewarded ad
    // ends with its reward earned.
    run.services.ads->Script(mx::platform::AdFormat::Rewarded).show = Ads::ShowAnswer::Earned;
    ASSERT_TRUE(PlayAndWin());
    // The multiple is left to chance here, so it is read from the win screen before the tap leads
    // away from it. With 4, the coins end at 110 + 40 = 150.
    const int m = run.Win()->multiple;
    ASSERT_TRUE(run.Tap(std::string("_Scene_Manager/default/level_completed_scene(Clone)/") +
                        std::string(LevelCompletedScene::kVideoPath)));
    // No Collect in between: the watched video leads to the hub by itself.
    ASSERT_TRUE(run.RunUntilHub(10));
    Settle(12);  // the fly-ins come last
    EXPECT_EQ(Of(GameData::Get()).coins, 110 + 10 * m) << "a video of x" << m;
}

// Starts the game on records that already owe coins, as a kill before the hub leaves them. No deal
// is played, so what is added to the 100 comes from the saved numbers alone.
TEST(SavedSettlementTest, ALeftSettlementPaysItsCoinsTimesTheSavedMultipleOrOnce) {
    // A multiple of 4 pays 10 as 40. The values 0 and 9 are not taken as multiples: 25 coins stay
    // 25, neither lost nor paid as 225.
    const struct {
        int coin, multiple, paid;
    } cases[] = {{25, 0, 25}, {10, 4, 40}, {25, 9, 25}, {10, 1, 10}};
    for (const auto& c : cases) {
        // A game of its own for each case, gone before the next is built, since the settlement is
        // picked up at the start.
        GameRun run;
        run.Harness().SetWallClock(Noon());
        run.Seed(Player(25, 0, mx::Formatter::Format(R"(, "settlement_coin": {0}, "settlement_multiple": {1})",
                                                     c.coin, c.multiple)));
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(4);
        EXPECT_EQ(Of(GameData::Get()).coins, 100 + c.paid) << c.coin << " x" << c.multiple;
        EXPECT_FALSE(Of(GameData::Get()).pending);
        // The stored record is read one frame after the live one, so that the save has had its
        // turn.
        run.Harness().Frames(1);
        EXPECT_FALSE(Of(run.StoredRecord()).pending) << "and saved so";
    }
}

// Follows one win through what the player sees, with the amounts 100 + 10 × 4 = 140 from the video
// and 50 more from level 2, together 190.
TEST_F(SettlementTest, AReturningPlayerWinsWatchesAVideoAndSeesItAllPaidOnce) {
    StartAt(Player(0, 0));
    auto& video = run.services.ads->Script(mx::platform::AdFormat::Rewarded);
    video.show = Ads::ShowAnswer::Earned;
    video.show_seconds = 1;
    ASSERT_TRUE(run.Tap(kPlay));
    ASSERT_TRUE(run.RunUntilPlay(5));
    // The multiplier is drawn when the win screen opens, so the source has to be in place before
    // the win.
    mx::Random::SetSource([] { return std::uint64_t{1}; });  // the video's multiplier draws 4
    ASSERT_TRUE(run.WinDeal());
    mx::Random::SetSource({});
    LevelCompletedScene* win = run.Win();
    ASSERT_EQ(win->multiple, 4);
    auto text = [&](const std::string& item) {
        mx::Node* n = win->node()->Find(std::string(LevelCompletedScene::kRewardRowPath) + "/" + item + "/label");
        return n ? n->GetComponent<mx::Label>()->GetText() : "<none>";
    };
    EXPECT_EQ(text("level_completed_exp(Clone)"), "20");
    EXPECT_EQ(text("level_completed_coin(Clone)"), "10");
    ASSERT_TRUE(run.Tap(std::string("_Scene_Manager/default/level_completed_scene(Clone)/") +
                        std::string(LevelCompletedScene::kVideoPath)));
    // Waits on the record and not on the screen: the multiple has to be there before the hub
    // opens, or a kill in between would pay the coins only once.
    ASSERT_TRUE(run.Harness().RunUntil([] { return GameData::Get().settlement_multiple == 4; }, 5, "the video"));
    run.Harness().Frames(1);
    EXPECT_EQ(run.StoredRecord().settlement_multiple, 4) << "kept in the record at once";
    ASSERT_TRUE(run.RunUntilHub(5));
    // The hub opens with the old amount and counts up from there. Checked straight away, before a
    // further frame can move the label.
    EXPECT_EQ(CoinsShown(), "100");
    ASSERT_TRUE(run.Harness().RunUntil([&] { return CoinsShown() == "140"; }, 5, "the count-up to 140"));
    ASSERT_TRUE(run.Harness().RunUntil(
        [] { return dynamic_cast<LevelUpgradeScene*>(MySceneManager::GetDefault()->GetTopScene()) != nullptr; }, 8,
        "the level-up screen"));
    mx::Node* badge = run.Hub()->node()->Find("main_canvas/root/home_pannel/default_layouts/title_layouts/level_progress/label");
    // The badge shows 2 while the record says 1, as the saved level further down confirms.
    EXPECT_EQ(badge->GetComponent<mx::Label>()->GetText(), "2");
    auto* screen = dynamic_cast<LevelUpgradeScene*>(MySceneManager::GetDefault()->GetTopScene());
    ASSERT_TRUE(run.Harness().RunUntil([&] { return screen->node()->Find(LevelUpgradeScene::kSurePath)->ActiveSelf(); }, 5, "OK"));
    // Already in the record while the screen is still open, so closing it or being killed on it
    // makes no difference to the coins.
    EXPECT_EQ(Of(GameData::Get()).coins, 190) << "level 2's 50 came with the experience";
    run.Harness().Seconds(0.5);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/level_upgrade_scene(Clone)/" + std::string(LevelUpgradeScene::kSurePath)));
    Settle(3);
    EXPECT_EQ(CoinsShown(), "190");
    const Outcome saved = Of(run.StoredRecord());
    EXPECT_EQ(saved.coins, 190);
    EXPECT_EQ(saved.player_level, 1);
    EXPECT_FALSE(saved.pending);
}

// Leaves the game with coins in flight, once for a minute and once for a second more than three
// hours, and expects the same payment whether the hub goes on or is built again.
TEST_F(SettlementTest, APauseMidFlightResumedAfterAMinuteOrAfterThreeHoursPaysOnce) {
    StartAt(Player(2, 40));
    const struct {
        // Both cases run in the same game, so the second starts where the first ended. The first
        // goes from 40 to 60 of 60, reaches stored level 3 with 0 and gets the chest's 150. The
        // second adds 20 to that and gets no chest.
        double away;
        int coins, level, total;
    } cases[] = {{60, 10 + 150, 3, 0}, {10801, 10, 3, 20}};  // the first win reaches level 4's chest
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        const Outcome before = Of(GameData::Get());
        ASSERT_TRUE(PlayAndWin());
        ASSERT_TRUE(run.Collect());
        Seconds(1);  // the coins in flight, the experience still to come
        // The identity is kept as a number, since the hub itself may be gone after the absence.
        const auto hub = run.Hub()->InstanceId();
        run.Harness().Minimise();
        run.Harness().AdvanceRealtime(c.away);
        run.Harness().Restore();
        ASSERT_TRUE(run.RunUntilHub(30));
        Settle(16);  // the star's flight into the chest comes first
        if (c.away > 10800) {
            EXPECT_NE(run.Hub()->InstanceId(), hub) << "a long absence starts again through the loading screen";
        }
        const Outcome after = Of(GameData::Get());
        // Measured against the start of this case, so the first case's coins do not count in the
        // second.
        EXPECT_EQ(after.coins - before.coins, c.coins);
        EXPECT_EQ(after.player_level, c.level);
        EXPECT_EQ(after.total_experience, c.total);
        EXPECT_EQ(after.stars, before.stars + 1);
        EXPECT_FALSE(after.pending);
    }
}

// --- cut anywhere ---

struct Cut {
    // Serves as the test's name once stripped to letters and digits. The text "nowhere" is also
    // compared in the test to leave out the kill, so it cannot be reworded here alone.
    const char* where;
    bool video;  // the win screen's video was watched: its x4 pays
    // Brings the game to the point of the cut and returns false if that point is not reached. The
    // fixture is named ahead of its definition because it takes Cut as its own parameter type.
    std::function<bool(class SettlementCutTest&)> reach;
};

// The cuts are lambdas outside the class and cannot reach the protected helpers, so these public
// methods pass them on.
class SettlementCutTest : public SettlementTest, public ::testing::WithParamInterface<Cut> {
public:
    GameRun& Run() { return run; }
    void Wait(double s) { Seconds(s); }
    bool Win() { return PlayAndWin(); }
    bool Collected() { return run.Collect(); }
    // Null unless the level-up screen is the top scene. Static, so that conditions without a
    // capture can ask for it.
    static LevelUpgradeScene* LevelUp() {
        return dynamic_cast<LevelUpgradeScene*>(MySceneManager::GetDefault()->GetTopScene());
    }
    bool TapVideo() {
        return run.Tap(std::string("_Scene_Manager/default/level_completed_scene(Clone)/") +
                       std::string(LevelCompletedScene::kVideoPath));
    }
};

// The time runs from the collected win. The seconds are captured by value because the returned
// function is called long after this one has ended.
std::function<bool(SettlementCutTest&)> HubAfter(double seconds) {
    return [seconds](SettlementCutTest& c) {
        if (!c.Win() || !c.Collected()) return false;
        c.Wait(seconds);
        return true;
    };
}

// Every cut must end in the same record as "nowhere", the settlement that runs through. The
// expected outcome is computed from the record before the win and not taken from another run.
TEST_P(SettlementCutTest, PaysWhatAnUninterruptedSettlementPays) {
    const Cut& cut = GetParam();
    // From 40 of level 3's 60: the win reaches level 4, whose chest pays 150.
    StartAt(Player(2, 40));
    const Outcome before = Of(GameData::Get());
    run.services.ads->Script(mx::platform::AdFormat::Rewarded).show = Ads::ShowAnswer::Earned;
    mx::Random::SetSource([] { return std::uint64_t{1}; });  // a drawn multiplier is 4
    const bool reached = cut.reach(*this);
    // Taken away before the assert, which leaves the test on failure and would otherwise let the
    // fixed source live on into later tests.
    mx::Random::SetSource({});
    ASSERT_TRUE(reached);
    // Compared as text; two char pointers would compare addresses.
    if (std::string_view(cut.where) != "nowhere") run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub(30));
    Settle();
    Outcome expected = before;
    // 100 + 10 + 150 = 260 coins, or 100 + 40 + 150 = 290 with the video. The chest's 150 is not
    // multiplied.
    expected.coins += 10 * (cut.video ? 4 : 1) + 150;
    expected.player_level = 3;
    expected.total_experience = 0;
    expected.stars += 1;
    expected.battle_pass += 1;  // the pass's first tier pays 1
    expected.lucky_card += 1;
    expected.save_fish += 1;
    EXPECT_EQ(Of(GameData::Get()), expected);
    // A further start pays nothing.
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub(30));
    Settle(4);
    EXPECT_EQ(Of(GameData::Get()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, SettlementCutTest,
    ::testing::Values(
        Cut{"nowhere", false,
            [](SettlementCutTest& c) {
                if (!c.Win() || !c.Collected()) return false;
                c.Wait(12);
                return true;
            }},
        Cut{"during the ad", false,
            [](SettlementCutTest& c) {
                // Long enough on show for the kill to fall into the ad.
                c.Run().services.ads->Script(mx::platform::AdFormat::Interstitial).show_seconds = 5;
                // Played step by step because the usual helper runs on to the opened win screen,
                // which is past the ad.
                if (!c.Run().Tap(kPlay) || !c.Run().RunUntilPlay(5)) return false;
                if (!c.Run().Harness().RunUntil([&] { return c.Run().Board()->Available(); }, 20, "the deal"))
                    return false;
                c.Run().Board()->DebugLevelCompleted();
                return c.Run().Harness().RunUntil(
                    [&] {
                        // The list holds the formats of the ads shown so far, so the cut comes as
                        // soon as an interstitial is among them.
                        for (auto f : c.Run().services.ads->shows)
                            if (f == mx::platform::AdFormat::Interstitial) return true;
                        return false;
                    },
                    20, "the interstitial");
            }},
        Cut{"on the win screen", false, [](SettlementCutTest& c) { return c.Win(); }},
        Cut{"after the video", true,
            [](SettlementCutTest& c) {
                if (!c.Win() || !c.TapVideo()) return false;
                // The cut has to come after the multiple is in the record. Before that, the
                // restart would pay 10 and not the 40 this case expects.
                return c.Run().Harness().RunUntil([] { return GameData::Get().settlement_multiple > 0; }, 5,
                                                  "the video");
            }},
        Cut{"in the hub's first frames", false, HubAfter(0)},
        Cut{"in the hub's first 0.5 s", false, HubAfter(0.3)},
        Cut{"with coins mid-flight", false, HubAfter(1.0)},
        Cut{"in the 1.5 s delay", false, HubAfter(1.8)},
        Cut{"with the bar mid-fill", false, HubAfter(3.6)},
        Cut{"on the level-up screen mid-chest", false,
            [](SettlementCutTest& c) {
                if (!c.Win() || !c.Collected()) return false;
                if (!c.Run().Harness().RunUntil([] { return SettlementCutTest::LevelUp() != nullptr; }, 10,
                                                "the level-up screen"))
                    return false;
                c.Wait(1.6);
                return true;
            }},
        Cut{"during the intro checks", false,
            [](SettlementCutTest& c) {
                if (!c.Win() || !c.Collected()) return false;
                // The raycaster marks the point where the screen accepts taps. Closing it lets the
                // queue go on to the entries behind the experience, which is where this cut
                // belongs.
                if (!c.Run().Harness().RunUntil(
                        [] { return SettlementCutTest::LevelUp() && SettlementCutTest::LevelUp()->GetGraphicRaycaster(); },
                        15, "the level-up screen's end"))
                    return false;
                c.Wait(1);
                SettlementCutTest::LevelUp()->Close();
                c.Wait(0.45);
                return true;
            }}),
    [](const ::testing::TestParamInfo<Cut>& param) {
        // GoogleTest takes no spaces or punctuation in a parameter's name and needs each to be
        // unique: "in the hub's first 0.5 s" becomes "inthehubsfirst05s". A new cut must still
        // differ from the others after this.
        std::string name;
        for (const char* p = param.param.where; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
