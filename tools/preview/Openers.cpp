/*
 * Opens one named screen of the game on sample data, so it can be looked at without playing up to
 * it. Open finds the name in the Openers table and runs its callback, which reads the tables,
 * writes the sample player into GameData and the helpers' static fields, then asks MySceneManager
 * for the scene and starts it. Data must be in place before the scene starts, as that is when it
 * is handed over. Later taps are queued with Tweens::DelayedCall, and most of them look their
 * target up again when they fire. Nothing is put back afterwards, so a second opener in the same
 * run starts from what the first one left.
 */
#include "Openers.hpp"

#include <functional>
#include <map>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/AquariumsScene.hpp"
#include "aquarium/FishInfoScene.hpp"
#include "aquarium/FishScene.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "events/TableAsset.hpp"
#include "engine/ui/PrizeWheel.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/LuckyCardRules.hpp"
#include "events/rewards/LuckyCardScene.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/rewards/MyEarnFreeRewardHelper.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "events/rewards/WheelScene.hpp"
#include "events/season/BattlePassScene.hpp"
#include "events/season/ChallengesScene.hpp"
#include "events/season/ChallengesViewScene.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/DailyBonusScene.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/PuzzleData.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/PuzzleScene.hpp"
#include "events/season/TreasureBoxHelper.hpp"
#include "events/season/TreasureBoxScene.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/season/SaveFishScene.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIEffectHelper.hpp"
#include "framework/UIPageView.hpp"
#include "framework/TimeSpanExrensions.hpp"
#include "framework/UIZoomableRect.hpp"
#include "engine/App.hpp"
#include "engine/ui/InputField.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LanguageConfig.hpp"
#include "framework/UIRateStar.hpp"
#include "platform/DeskAdSheet.hpp"
#include "platform/DeskConsentSheet.hpp"
#include "platform/DeskStoreSheet.hpp"
#include "platform/Services.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LanguageScene.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "screens/LevelRewardHelper.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/PlayScene.hpp"
#include "screens/RewardScene.hpp"
#include "screens/SettingScene.hpp"
#include "screens/ShellStoreHelper.hpp"
#include "screens/ShellStoreScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/StatisticsScene.hpp"
#include "screens/StoreHelper.hpp"
#include "screens/ThemeHelper.hpp"
#include "screens/ThemeScene.hpp"
#include "screens/TutorialHelper.hpp"
#include "services/ApplicationVersionHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyRateHelper.hpp"
#include "services/RateFeedbackScene.hpp"
#include "services/RateScene.hpp"
#include "services/WaitingVideoScene.hpp"
#include "services/PurchasingHelper.hpp"

namespace preview {
namespace {

// Two draw-one wins, a draw-three win and a few more starts, on the game clock's dates.
void SampleStatistics() {
    GameData& data = GameData::Get();
    // Starts have to cover the wins recorded below: 5 draw-one and 2 draw-three starts make the 7
    // of play_number, against 2 and 1 wins.
    data.normal_play_count = 5;
    data.three_play_count = 2;
    data.play_number = 7;
    // One day in ticks of 100 ns: 86,400 seconds times 10,000,000 ticks. The three wins fall on
    // the base date, 3 days later and 9 days later.
    const std::int64_t day = 864'000'000'000LL;
    const std::int64_t base = 638'400'000'000'000'000LL;
    const SolitaireResult wins[] = {{base, false, true, 96, 214, 6850},
                                    {base + 3 * day, false, true, 88, 3725, 7420},
                                    {base + 9 * day, true, true, 121, 402, 5120}};
    // The wins go through the same call that records a finished deal, oldest first, so totals and
    // bests are worked out by StatisticsHelper and not written here by hand.
    for (const SolitaireResult& r : wins) StatisticsHelper::LevelCompleted(r);
}

// The hub on the saved aquarium, with the catalogue and decorations read.
HomeScene* OpenHub() {
    MyAquariumHelper::LoadTables();
    MyDecorationsHelper::LoadTables();
    // The catalogue and the decorations are read first, so both tables are there when the saved
    // aquarium is loaded and when the hub starts on it.
    MyAquariumHelper::LoadAquarium(nullptr);
    auto* hub = MySceneManager::GetDefault()->Navigation<HomeScene>("home_scene.prefab");
    // Navigation can give no scene; the null is passed on, and openers that go on working with the
    // hub test for it.
    if (hub) hub->StartHome(MyAquariumHelper::play_string_aquarium);
    return hub;
}

// The battle pass of a round four tiers in, two claims waiting and most of a prize's points.
void OpenBattlePass() {
    MyAquariumHelper::LoadTables();
    GameData& data = GameData::Get();
    // The configuration is named before MyBattlePassHelper reads its tables and before GetConfig
    // is asked for it below.
    data.string_battle_pass_config = "battle_pass_config_3";
    // emplace drops a round that was already there and starts a fresh one, so fields not set below
    // hold their defaults and nothing from a saved round shows through.
    BattlePassData& round = data.battle_pass_data.emplace();
    round.battle_pass_start = true;
    round.round_tutorial = true;
    // The end is counted from the current time, so the countdown starts near 5 days 7 hours on
    // whatever day the preview runs.
    round.limit_ticks = MySystemHelper::Now().AddDays(5).AddHours(7).Ticks();
    round.normal_index = 2;
    round.reward_number = 3;
    round.normal_indexs = {1};
    round.video_indexs = {0, 1};
    round.collect_number = 40;
    MyBattlePassHelper::LoadTables();
    auto* pass = MySceneManager::GetDefault()->Popup<BattlePassScene>(MyBattlePassHelper::kScene, {}, {}, {}, 0.8f);
    if (pass) pass->StartBattlePass(nullptr, MyBattlePassHelper::GetConfig(), MyBattlePassHelper::Data(), {}, {});
}

// The treasure box at the tier given, stars as given.
void SeedTreasureBox(int tier, int stars) {
    TreasureBoxHelper::LoadTables();
    GameData& data = GameData::Get();
    // UpdateData runs before the tier and stars are written. The other way round, whatever it sets
    // could replace the sample values.
    TreasureBoxHelper::UpdateData();
    data.treasure_box_reward_index = tier;
    data.treasure_box_level_star = stars;
    // There may be no round data even after UpdateData, so it is tested first. With play_tutorial
    // set, the tutorial counts as already seen.
    if (data.treasure_box_data) data.treasure_box_data->play_tutorial = true;
}

// The puzzle eight wins in, pieces 1, 2 and 5 shown and two more to play.
void OpenPuzzle() {
    MyAquariumHelper::LoadTables();
    PuzzleHelper::LoadTables();
    GameData& data = GameData::Get();
    PuzzleData& round = data.puzzle_data.emplace();
    round.puzzle_start = true;
    // The round is begun before its pieces are written, so the lists below are the ones the screen
    // gets, whatever NextRound leaves in them.
    round.NextRound(MySystemHelper::Now().AddDays(3).AddHours(5).Ticks());
    round.play_tutorial = true;
    round.reward_numbers = {1, 2, 5};
    round.next_reward_numbers = {7, 9};
    auto* puzzle = MySceneManager::GetDefault()->Popup<PuzzleScene>(PuzzleHelper::kScene,
                                                                    &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (puzzle) puzzle->StartPuzzle(PuzzleHelper::puzzle_config, PuzzleHelper::Data(), {});
}

// March 2024 on the 9th: solved, partly won and unlocked days, a trophy near.
void OpenCalendar() {
    GameData& data = GameData::Get();
    // Keys are year-month-day without leading zeros. The 1st, 2nd, 4th and 7th hold all of 1, 2
    // and 3, in differing order; the 3rd and 5th hold only some; the 6th has none but its last
    // field is true. The 8th and 9th have no entry.
    data.daily_challenges_datas = {{"2024-3-1", {1, 2, 3}, false}, {"2024-3-2", {1, 2, 3}, false},
                                   {"2024-3-3", {2}, false},       {"2024-3-4", {1, 3, 2}, false},
                                   {"2024-3-5", {1, 2}, false},    {"2024-3-6", {}, true},
                                   {"2024-3-7", {3, 1, 2}, false}};
    // The tables are read before reward_coins is passed on below.
    MyChallengesHelper::LoadTables();
    auto* calendar = MySceneManager::GetDefault()->Popup<ChallengesScene>(MyChallengesHelper::kScene, {}, {}, {}, 0.8f);
    // The day is fixed at 9 March 2024 and not taken from the clock, so it stays in the month of
    // the sample entries and the picture is the same on every run.
    if (calendar)
        calendar->StartChallenges(MyChallengesHelper::reward_coins, mx::DateTime::FromCivil(2024, 3, 9), {});
}

// The daily bonus on a day of the first week, taken or not.
void OpenDailyBonus(int row, bool taken) {
    MyAquariumHelper::LoadTables();
    DailyBonusHelper::LoadTables();
    GameData& data = GameData::Get();
    // The row and the taken mark are set before the popup is made. The openers use row 1, row 4
    // already taken, and row 7.
    data.play_daily_row = row;
    data.daily_reward_collect = taken;
    auto* daily = MySceneManager::GetDefault()->Popup<DailyBonusScene>(DailyBonusHelper::kScene,
                                                                       &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (daily) daily->StartDailyBonus(DailyBonusHelper::GetRewardConfigs());
}

// A save-the-fish round of 3 wins: running with one won, its time up, or the third just won
// (the bar runs a second in, the cut from about 3 s).
void OpenSaveFish(int count, int shown, bool time_up) {
    // The countdown's day and hour words, as the game's start-up sets them.
    TimeSpanExrensions::text_lookup = [](std::string_view table, std::string_view key) {
        // Set before the scene opens, so the first countdown text already finds its words. The
        // hook is a shared static and stays set after this opener.
        return LocalizationHelper::GetText(table, key);
    };
    MyAquariumHelper::LoadTables();
    SaveFishHelper::LoadTables();
    SaveFishData& round = GameData::Get().save_fish_data.emplace();
    round.save_fish_start = true;
    round.round_number = 0;
    round.play_tutorial = true;
    // The two counts differ when a win has not been shown yet. With 3 won and 2 shown the screen
    // has the third win still to play out; with 1 and 1 there is nothing new.
    round.collect_count = count;
    round.show_collect_count = shown;
    round.limit_ticks = MySystemHelper::Now().AddDays(1).Ticks();
    // Only this end time tells a running round from one whose time is up: 60 seconds ago, or 31
    // hours ahead. limit_ticks stays a day ahead in both cases.
    round.real_end_ticks = (time_up ? MySystemHelper::Now().AddSeconds(-60)
                                    : MySystemHelper::Now().AddDays(1).AddHours(7)).Ticks();
    auto* screen = MySceneManager::GetDefault()->Popup<SaveFishScene>(SaveFishHelper::kScene,
                                                                      &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (screen) screen->StartSaveFishScene(SaveFishHelper::save_fish_config);
}

// A won deal that pays every reward, as the win screen shows it (the video offered).
void OpenWinScreen() {
    // Each reward gets an amount above zero, so that its row has something to show on the win
    // screen.
    SolitaireStart start;
    start.coin = 10;
    start.exp = 20;
    start.battle_pass_reward_number = 4;
    start.puzzle_reward_number = 1;
    start.lucky_card_number = 1;
    start.save_fish_number = 1;
    const SolitaireResult result{0, false, true, 118, 3725, 7420};
    auto* win = MySceneManager::GetDefault()->Navigation<LevelCompletedScene>(LevelCompletedScene::kTemplate,
                                                                            &SceneEffects::ScaleFadeInEffect);
    if (!win) return;
    // Written before StartLevelCompleted, so the screen already finds it set when it starts.
    GameData::Get().tutorial_level_completed_watch_video = true;
    win->StartLevelCompleted(start, result, nullptr);
    // Done last: the start above may decide for itself whether the video is offered, and this
    // switches it on either way.
    if (mx::Node* video = win->node()->Find(LevelCompletedScene::kVideoPath)) video->SetActive(true);
}

// The level track and bands as start-up reads them, the player at player_level.
void LevelTrack(int player_level, int total_experience) {
    MyAquariumHelper::LoadTables();
    MyDecorationsHelper::LoadTables();
    // A table that can't be read is skipped and the set-up goes on, so the screen then opens on
    // whatever rows were there before.
    if (auto rows = TableAsset::Text(LevelRewardHelper::kRewardsTable))
        LevelRewardHelper::AppendRows(LevelRewardHelper::ParseRows(*rows));
    if (auto bands = TableAsset::Text(MyExperienceHelper::kBandsTable))
        MyExperienceHelper::level_experience_configs = MyExperienceHelper::ParseBands(*bands);
    // The stored level is the one the player has already reached. OpenLevelUp(3) leaves 3 here and
    // shows the rise to 4.
    GameData::Get().player_level = player_level;
    GameData::Get().total_experience = total_experience;
}

// Shows the automatic level-up from player_level to the next one. The rewards are asked for from
// player_level + 1, one level long: 3 gives the rewards of level 4 and 1 those of level 2.
// player_level itself is not raised here.
void OpenLevelUp(int player_level) {
    LevelTrack(player_level, 0);
    auto* screen = MySceneManager::GetDefault()->Popup<LevelUpgradeScene>(
        MyExperienceHelper::kLevelUpgradeScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (screen) screen->StartAutomatic(LevelRewardHelper::GetLevelRewardConfigs(player_level + 1, 1), false);
}

// A node of the top screen of the default layer.
mx::Node* TopNode(std::string_view path) {
    // The path is searched from the top scene's own node. The result is null when no scene is open
    // or the path finds nothing, so callers test it. As the top scene changes when a dialog opens,
    // call this at the moment of use and don't keep the result across a delay.
    BaseScene* top = MySceneManager::GetDefault()->GetTopScene();
    return top ? top->node()->Find(path) : nullptr;
}

// The coin store on a scripted app store that has started, with 100 coins.
void StartStore() {
    // The scripted services are chosen before either helper is started, so both start against the
    // script. ShowStore comes last, once coins, store and purchasing are ready.
    mx::platform::Services::UseScripted();
    BoosterHelper::RecordBooster(BoosterHelper::kCoins, 100, 1, true);
    StoreHelper::StartInitialized();
    PurchasingHelper::Get()->StartInitialized();
    StoreHelper::ShowStore();
}

// The shell store with `shells` shells and the fish table read.
ShellStoreScene* OpenShellStore(int shells = 40) {
    MyAquariumHelper::LoadTables();
    // The shells are recorded before the popup opens, so the balance is there when the store
    // starts. 40 is the default; BuyFirstFish passes 10 when it wants the purchase to fall short.
    BoosterHelper::RecordBooster(BoosterHelper::kShell, shells, 1, true);
    auto* store = MySceneManager::GetDefault()->Popup<ShellStoreScene>(
        ShellStoreScene::kTemplate, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (store) store->StartShellStore({});
    return store;
}

// Asks for the last fish on sale once the store has opened; `confirm` presses the dialog's
// buy, with too few shells.
void BuyFirstFish(bool confirm) {
    ShellStoreScene* store = OpenShellStore(confirm ? 10 : 40);
    if (!store) return;
    // The store may be closed before the delayed call fires. The weak reference then gives null
    // and the call ends without touching a scene that is gone.
    mx::Weak<ShellStoreScene> weak(store);
    mx::Tweens::DelayedCall(0.6f, [weak, confirm] {
        ShellStoreScene* s = weak.Get();
        const auto fishes = ShellStoreHelper::GetShellBuyUnlockFishes();
        // The list is tested for being empty because back() on an empty vector is undefined.
        if (!s || fishes.empty()) return;
        s->OnClickBuy(fishes.back());
        if (!confirm) return;
        // A second wait lets the dialog opened by OnClickBuy become the top scene. TopNode then
        // searches the dialog and not the store for sure_button.
        mx::Tweens::DelayedCall(0.6f, [] {
            if (mx::Node* sure = TopNode("main_canvas/root/sure_button"))
                if (auto* b = sure->GetComponent<mx::Button>()) b->onClick.Invoke();
        });
    });
}

// A seeded deal on the play screen as the game flow opens it (the first deal: no settings
// or theme, and only Replay on pause); `charges` magic charges offer the magic card with a
// streak of `streak`. Each dialog opener waits for the deal: run with --seconds 6.
constexpr float kDealt = 4.5f;

// Sets the player up, builds a fixed deal and starts the play screen. It returns at once while the
// cards are still to be dealt, so a step that needs the board goes through AfterDeal or its own
// wait of kDealt seconds.
void OpenPlay(bool first_deal = false, int charges = 0, int streak = 0) {
    GameData& data = GameData::Get();
    // Marks the tutorial as seen, except on the first deal, where it is left unseen.
    data.play_level_tutorial = !first_deal;
    data.play_number = 10;  // not the very first deal: the help pages stay shut
    data.fast_mode_setting = false;
    data.auto_hint_setting = false;
    if (charges > 0 || streak > 0) {
        // This also sets play_number to 7 in place of the 10 above, which still isn't the first
        // deal.
        SampleStatistics();  // wins enough to open the magic
        MagicHelper::LoadTables();
        // Set after LoadTables, so reading the tables can't replace the streak.
        MagicHelper::win_number = streak;
        data.magic_data = MagicData{charges, MySystemHelper::Now().Ticks()};
    }
    std::vector<int> deck(52);
    // Cards are numbered 1 to 52, while the vector counts from 0: index 0 holds card 1 and index
    // 51 holds card 52.
    for (int i = 0; i < 52; ++i) deck[static_cast<std::size_t>(i)] = i + 1;
    // The fixed seed must come right before the shuffle. It gives the same deal on every run, and
    // a draw from the shared generator between the two lines would change the cards.
    mx::Random::Seed(7);
    mx::Random::Shuffle(deck.begin(), deck.end());
    auto start = SolitaireStart::FromList(deck, false);
    // FromList can refuse a deck; then no screen opens.
    if (!start) return;
    // On a first deal both buttons are off, which leaves only Replay on the pause dialog. They are
    // set before StartPlay, which is handed the whole start.
    start->button_new_deal = !first_deal;
    start->button_home = !first_deal;
    auto* scene = MySceneManager::GetDefault()->Navigation<PlayScene>(MySolitaireHelper::kPlayScene);
    if (scene) scene->StartPlay(*start, {}, {});
}

// Looks through all scenes of the default layer and not only the top one, because a dialog may lie
// over the play screen. Gives the board of the first play screen found, or null when there is
// none.
SolitaireBoard* PlayBoard() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* play = dynamic_cast<PlayScene*>(s)) return play->GetBoard();
    return nullptr;
}

// Runs the click handlers of the button at path below root. It does nothing when root is null, the
// path finds no node or the node has no button, so callers can pass the result of TopNode straight
// in. The handlers are invoked directly, with no touch position involved.
void Press(mx::Node* root, std::string_view path) {
    mx::Node* n = root ? root->Find(path) : nullptr;
    if (auto* b = n ? n->GetComponent<mx::Button>() : nullptr) b->onClick.Invoke();
}

// The same press for a node already in hand, such as a list entry picked by its index. A null node
// or one without a button is ignored.
void PressNode(mx::Node* n) {
    if (auto* b = n ? n->GetComponent<mx::Button>() : nullptr) b->onClick.Invoke();
}

// A Coral Reef player at shown level 5 with ten kinds collected (nine fish and the arch),
// some swimming, a special fish kept, and the first gift claimed.
void SampleCollection() {
    GameData& data = GameData::Get();
    // Levels are stored one below the number shown, so 4 here appears as level 5.
    data.player_level = 4;
    data.total_experience = 30;
    data.play_string_aquarium = "aquarium_001";
    AquariumData& reef = MyAquariumHelper::GetAquariumData("aquarium_001");
    // Fish of a saved game are removed first, so the collection holds just the nine kinds added
    // below.
    reef.string_fishes.clear();
    for (int i = 1; i <= 9; ++i) {
        FishData& fish = reef.GetFishData(std::to_string(i));
        // Every third kind has three fish and the others one: kinds 3, 6 and 9 get 3. One fish of
        // each is put in the aquarium on the next line.
        fish.fish_number = i % 3 == 0 ? 3 : 1;
        fish.fish_number_aquarium = 1;
    }
    // The gift numbers already claimed. The gift-reward opener empties this again to get the first
    // gift back.
    reef.collect_completes = std::vector<int>{1};
    // Equal to the ten kinds collected, so the book has no newly found kinds to count up.
    // gift-reward lowers it to 3 to get that count.
    reef.collect_count_view = 10;
    data.unique_fishes = std::vector<FishData>{{"14", 0, 2, 0}};
}

// Opens the hub on the sample player. adjust runs after the sample data is written and before the
// hub reads it, so it can change single values without being overwritten. Null when the hub did
// not open.
HomeScene* OpenCollectionHub(const std::function<void()>& adjust = {}) {
    SampleCollection();
    if (adjust) adjust();
    return OpenHub();
}

// The hub's own button, as the player taps it once the hub is in.
void PressOnHub(std::string_view path, std::function<void()> then = {}, const std::function<void()>& adjust = {}) {
    if (!OpenCollectionHub(adjust)) return;
    // path is a string_view and the capture copies only the view, not the characters. They must
    // still exist 0.6 seconds later, so pass a string literal, as the callers here do.
    mx::Tweens::DelayedCall(0.6f, [path, then] {
        // The hub is looked up again at the time of the press, so a hub closed in the meantime is
        // simply not found.
        for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
            if (auto* hub = dynamic_cast<HomeScene*>(s)) Press(hub->node(), path);
        // then runs 1.5 seconds after the press, about 2.1 seconds after the hub was opened, to
        // give the screen behind the button time to come in. An empty function is skipped.
        if (then) mx::Tweens::DelayedCall(1.5f, then);
    });
}

// Mid-game: a few cards drawn, the bar in and the clock running.
void PlayMidGame() {
    OpenPlay();
    // The three taps come at 4.5, 4.8 and 5.1 seconds, a gap of 0.3 seconds between cards. Each
    // one looks the board up again and is dropped when the play screen is gone.
    for (int i = 0; i < 3; ++i)
        mx::Tweens::DelayedCall(kDealt + 0.3f * static_cast<float>(i), [] {
            if (SolitaireBoard* b = PlayBoard()) b->OnStockClick();
        });
}

// Queues then for kDealt seconds after this call, so call it right after OpenPlay. It gets a board
// that is not null; if the play screen has been closed by that time, then is dropped.
void AfterDeal(std::function<void(SolitaireBoard*)> then) {
    mx::Tweens::DelayedCall(kDealt, [then = std::move(then)] {
        if (SolitaireBoard* b = PlayBoard()) then(b);
    });
}

// Opens the rescue dialog over a fresh deal. With video, an ad is put in place first if there is
// none; its show function does nothing, so pressing the video button plays no ad and calls nothing
// back. An ad that is already there is kept.
void OpenRescue(bool video) {
    // A loaded video is what the rescue offers first.
    if (video && !GoogleAdHelper::Get()->admobRewardedAd)
        GoogleAdHelper::Get()->admobRewardedAd =
            std::make_unique<AdmobRewardedAd>([](double, std::function<void()>) {});
    OpenPlay();
    // The dialog needs the board and the start it was dealt from, so both are taken from the board
    // once the deal is over.
    AfterDeal(
        [](SolitaireBoard* b) { MySolitaireHelper::OfferResurrection(b, b->solitaire_start, nullptr); });
}

// Opens the settings screen and gives the node at path in it, or null. Opening is a side effect of
// each call: the tutorial openers call it just for that and ignore the result.
mx::Node* SettingsNode(std::string_view path) {
    SettingScene* settings = SettingScene::OpenSetting(nullptr, {});
    return settings ? settings->node()->Find(path) : nullptr;
}

// The theme screen for a player who owns the defaults and one prize back; `tab` is the
// strip button to press after it opens (empty: the fronts tab it opens on).
void OpenTheme(std::string_view tab) {
    ThemeHelper::LoadTables();
    ThemeHelper::ApplyDefaults();
    // Added after ApplyDefaults, so the prize back comes on top of the defaults and isn't lost to
    // them.
    GameData::Get().poker_backgrounds.push_back("3");
    ThemeHelper::ViewThemeScene({});
    if (tab.empty()) return;
    // Built as a string of its own and copied into the delayed call, since tab is only a view and
    // may be gone when the call fires.
    std::string path = "main_canvas/root/buttom_background/button_layouts/" + std::string(tab);
    mx::Tweens::DelayedCall(0.1f, [path] {
        if (mx::Node* button = TopNode(path))
            if (auto* b = button->GetComponent<mx::Button>()) b->onClick.Invoke();
    });
}

// Every front side by side as the tableau fans them (each card 62 px below the last, the
// board's face-up spacing), to judge the corners at the board's size.
void ShowFronts() {
    // The cards go straight onto the top effect layer, so no scene has to be open.
    mx::Node* layer = UIEffectHelper::Get(UIEffectHelper::kTopOrder)->node();
    const char* fronts[] = {"012", "013", "014", "015", "016", "017"};
    const int cards[] = {1, 23, 37, 51, 13, 19, 36};
    for (int f = 0; f < 6; ++f) {
        const std::string path = std::string("Assets/Builds/themes/poker_fronts/") + fronts[f] + "/prefabs";
        for (int i = 0; i < 7; ++i) {
            auto face = ThemeHelper::PokerFront(path, cards[i]);
            // A face that can't be loaded leaves a gap. The others keep their places, because
            // positions come from the indexes and not from a running count.
            if (!face) continue;
            mx::Node* card = face->Instantiate(layer);
            // Fronts stand 172 apart, from -430 to 430, and the odd ones sit 500 lower. The third
            // card (i = 2) of the second front (f = 1) lands at x = -430 + 172 = -258 and y = 700
            // - 124 - 500 = 76.
            card->position = {-430.f + f * 172.f, 700.f - i * 62.f - (f % 2) * 500.f, 0};
        }
    }
}

// The lucky card screen on a sample round of the second stage: nine cards flipped (coins,
// a small win, experience), four coupons; with `super`, its super card found and pending.
void OpenLuckyCard(bool super) {
    LuckyCardHelper::LoadTables();
    // Without the card table there is no pool to build, so nothing opens and the player's data is
    // left as it was.
    if (!LuckyCardHelper::lucky_card_config.lucky_card_configs) return;
    GameData& data = GameData::Get();
    LuckyCardData& round = data.lucky_card_data.emplace();
    round.lucky_card_start = true;
    round.round_number = 0;
    round.reward_coupon_number = 4;
    round.reward_index = 1;
    // The full pool of the round. Each flipped card below takes one entry off its end, so flipped
    // and remaining cards together still add up to the full pool. The table has to give at least
    // nine entries, ten with the super card.
    round.all_reward = LuckyCardRules::BuildPool(*LuckyCardHelper::lucky_card_config.lucky_card_configs);
    const int positions[] = {0, 3, 6, 7, 11, 12, 17, 20, 23};
    const int coins[] = {8, 0, 22, 6, 0, 45, 0, 10, 17};
    for (int i = 0; i < 9; ++i) {
        // A card without coins carries 10 in the field after them: position 0 becomes {0, 8, 0}
        // and position 3 becomes {3, 0, 10}. What pop_back removes is not matched to the card;
        // only the number left is kept right.
        round.flipping_reward.push_back({positions[i], coins[i], coins[i] == 0 ? 10 : 0, ""});
        round.all_reward.pop_back();
    }
    if (super) {
        // Position 14 is not among the nine used above; a position must not be flipped twice.
        round.flipping_reward.push_back({14, 0, 0, ""});
        round.all_reward.pop_back();
        LuckyCardSuperReward reward;
        reward.kind = LuckyCardSuperReward::Kind::Shells;
        reward.shells = 20;
        // The reward is recorded in the player's data before the scene opens, so the screen finds
        // it waiting when it starts.
        LuckyCardRules::SetPending(data, reward);
    }
    auto* scene = MySceneManager::GetDefault()->Popup<LuckyCardScene>(LuckyCardHelper::kScene,
                                                                      &SceneEffects::ScaleFadeInEffect);
    if (scene) scene->StartLuckyCard(LuckyCardHelper::lucky_card_config, nullptr, nullptr);
}

// The wheel on the shipped table; `spins`: its spin button pressed.
WheelScene* OpenWheel(bool spin) {
    WheelHelper::LoadTables();
    GameData::Get().remian_wheel_number = 5;
    auto* scene = MySceneManager::GetDefault()->Popup<WheelScene>(WheelHelper::kScene, &SceneEffects::ScaleFadeInEffect);
    // When StartWheel refuses, the scene is still returned but no spin is queued. A null scene is
    // returned the same way, so the caller has to test the result.
    if (!scene || !scene->StartWheel(WheelHelper::normal_wheel_configs, nullptr)) return scene;
    if (spin)
        mx::Tweens::DelayedCall(0.6f, [] {
            // The scene is found again after the wait, and a scene that has no wheel yet is passed
            // over instead of being spun.
            for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
                if (auto* wheel = dynamic_cast<WheelScene*>(s); wheel && wheel->Wheel()) wheel->Wheel()->Spin();
        });
    return scene;
}

// The table from name to opener, built on the first call and kept for the rest of the run.
// std::less<> lets Open search with a string_view without making a string. Names must be unique:
// of two entries with the same name the map keeps only one, without any message. A new opener
// needs just an entry here.
const std::map<std::string, std::function<void()>, std::less<>>& Openers() {
    static const std::map<std::string, std::function<void()>, std::less<>> openers{
        {"play", [] { PlayMidGame(); }},
        {"play-magic", [] { OpenPlay(false, 3); }},
        // The stock drawn empty: its slot shows the recycle mark (a tap turns the waste over).
        {"play-empty-stock",
         [] {
             OpenPlay();
             // A deal leaves 52 - 28 = 24 cards in the stock, so 24 single draws empty it. The
             // last tap comes at 4.5 + 23 x 0.3 = 11.4 seconds; a picture taken earlier still
             // shows cards in the stock.
             for (int i = 0; i < 24; ++i)
                 mx::Tweens::DelayedCall(kDealt + 0.3f * static_cast<float>(i), [] {
                     if (SolitaireBoard* b = PlayBoard()) b->OnStockClick();
                 });
         }},
        // A paid rescue under way: run with --seconds 5.2 to catch the wand over its card.
        {"play-rescue-wand",
         [] {
             OpenPlay();
             // Calls the rescue on the board directly and skips the dialog that offers it. At 5.2
             // seconds it has been running for about 0.7.
             AfterDeal([](SolitaireBoard* b) { b->Resurrection(); });
         }},
        {"pause",
         [] {
             OpenPlay();
             // The path is searched from the board's node, not from the scene's.
             AfterDeal([](SolitaireBoard* b) { Press(b->node(), PlayScene::kPausePath); });
         }},
        {"pause-first",
         [] {
             OpenPlay(true);
             AfterDeal([](SolitaireBoard* b) { Press(b->node(), PlayScene::kPausePath); });
         }},
        {"rescue", [] { OpenRescue(false); }},
        {"rescue-video", [] { OpenRescue(true); }},
        {"replay",
         [] {
             OpenPlay();
             AfterDeal(
                 [](SolitaireBoard* b) { MySolitaireHelper::OfferReplay(b->solitaire_start, nullptr); });
         }},
        // The streak warning of Replay on pause with a streak of 3.
        {"magic-warning",
         [] {
             // The streak alone is enough to load the magic tables in OpenPlay, so the charges can
             // stay at 0.
             OpenPlay(false, 0, 3);
             AfterDeal([](SolitaireBoard* b) {
                 Press(b->node(), PlayScene::kPausePath);
                 // The wait lets the pause dialog become the top scene; before that, the replay
                 // button would be searched for in the wrong one.
                 mx::Tweens::DelayedCall(0.6f, [] {
                     if (BaseScene* top = MySceneManager::GetDefault()->GetTopScene())
                         Press(top->node(), "main_canvas/root/button_layouts/button_replay");
                 });
             });
         }},
        {"reward",
         [] {
             auto* reward = MySceneManager::GetDefault()->Popup<RewardScene>(
                 "reward_scene.prefab", &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
             if (reward) reward->StartReward(150, nullptr);
         }},
        {"settings", [] { SettingScene::OpenSetting(nullptr, {}); }},
        {"theme", [] { OpenTheme({}); }},
        {"fronts", [] { ShowFronts(); }},
        {"theme-backs", [] { OpenTheme("theme_poker_background_btn"); }},
        {"theme-animations", [] { OpenTheme("theme_animation_btn"); }},
        // A front still on its way: the bar shows the download half done.
        {"theme-downloading",
         [] {
             OpenTheme({});
             mx::Tweens::DelayedCall(1.0f, [] {
                 mx::Node* content = TopNode("main_canvas/root/theme_poker_front_view/viewport/content");
                 // content is tested inside the loop condition, so a missing list means no rounds
                 // at all.
                 for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
                     mx::Node* item = content->GetChild(i);
                     auto* ui = item->GetComponent<ThemeItemUI>();
                     if (!ui || ui->Identifier() != "16") continue;
                     // The item's own routines are stopped first, as they could otherwise change
                     // the nodes and the bar set below.
                     ui->StopAllRoutines();
                     if (mx::Node* f = item->Find("poker_front")) f->SetActive(false);
                     if (mx::Node* l = item->Find("loading")) l->SetActive(true);
                     if (mx::Node* p = item->Find("loading/progress"))
                         if (auto* image = p->GetComponent<mx::Image>()) image->SetFillAmount(0.45f);
                 }
             });
         }},
        {"statistics",
         [] {
             // The results must be recorded before the screen opens. statistics-empty opens the
             // same screen without this step.
             SampleStatistics();
             StatisticsScene::OpenStatistics({});
         }},
        {"statistics-empty", [] { StatisticsScene::OpenStatistics({}); }},
        {"languages", [] { LanguageScene::OpenLanguage({}); }},
        {"rewards",
         [] {
             MyDirtyHelper::CollectBoosters({{"booster_coins", 100}, {"booster_shell", 5}}, nullptr);
         }},
        {"rewards-fish",
         [] {
             // The fish table is read first because a fish is among the rewards; the rewards
             // opener above has none and does without it.
             MyAquariumHelper::LoadTables();
             MyDirtyHelper::CollectBoosters({{"booster_coins", 100}}, {"1"}, nullptr);
         }},
        {"multiply",
         [] {
             MyDirtyHelper::CollectBoostersByMultiple({{"booster_coins", 0}, {"booster_shell", 5}}, 3,
                                                      nullptr, false);
         }},
        {"multiply-box",
         [] {
             MyDirtyHelper::CollectBoostersByMultiple({{"booster_coins", 200}}, 2, nullptr, true);
         }},
        {"help", [] { MyDirtyHelper::ViewTutorialScene(true, nullptr); }},
        // Halfway through a swipe from the first page to the second, both pages shrunk.
        {"help-swipe",
         [] {
             MyDirtyHelper::ViewTutorialScene(true, nullptr);
             mx::Tweens::DelayedCall(0.6f, [] {
                 if (mx::Node* pages = TopNode(MyDirtyHelper::kHelpPagesPath))
                     if (auto* view = pages->GetComponent<UIPageView>()) view->SetHorizontalNormalizedPosition(0.12f);
             });
         }},
        // The zoomable area on a help picture: zoomed in about a point of it.
        {"help-zoom",
         [] {
             MyDirtyHelper::ViewTutorialScene(true, nullptr);
             mx::Tweens::DelayedCall(0.6f, [] {
                 mx::Node* picture = TopNode("main_canvas/root/pages/content/tutorial_1/picture");
                 if (!picture) return;
                 // The component is added here to the picture of the help page, with its limits
                 // set before ZoomTo makes use of them.
                 auto* zoom = picture->AddComponent<UIZoomableRect>();
                 zoom->MaxSize = 2;
                 zoom->MaxZoomTime = 0.3f;
                 zoom->ZoomTo({700, 1100});
             });
         }},
        {"win", [] { OpenWinScreen(); }},
        // The level-up to level 4, which opens its chest; and to level 2, which pays coins.
        {"level-up", [] { OpenLevelUp(3); }},
        {"level-up-coins", [] { OpenLevelUp(1); }},
        {"level-view",
         [] {
             // Level 2 with 30 experience puts the player partway through a level, unlike
             // OpenLevelUp, which starts from 0.
             LevelTrack(2, 30);
             MyExperienceHelper::LevelUpgradeByManual();
         }},
        {"level-soon",
         [] {
             LevelTrack(30, 0);
             MyExperienceHelper::LevelUpgradeByManual();
         }},
        {"store", [] { StartStore(); }},
        {"store-packs",
         [] {
             StartStore();
             // The scroll view is moved only after the store has had 0.8 seconds to open, and it
             // is looked up then.
             mx::Tweens::DelayedCall(0.8f, [] {
                 if (mx::Node* view = TopNode("main_canvas/root/store_scroll_view"))
                     if (auto* scroll = view->GetComponent<mx::ScrollRect>())
                         scroll->SetVerticalNormalizedPosition(0);
             });
         }},
        // The platform services: the ad overlay with its Skip, the desk's test ad and consent
        // form, the star dialog with four stars, the feedback form with words in it, and the
        // two update dialogs.
        {"video-overlay",
         [] {
             // This overlay goes on the front layer and not the default one, so TopNode would not
             // find it. The pointer returned by Popup is used instead.
             auto* overlay = MySceneManager::GetFront()->Popup<BaseScene>(WaitingVideoScene::kTemplate, {}, {}, {},
                                                                          0.8f);
             if (mx::Node* skip = overlay ? overlay->node()->Find(WaitingVideoScene::kSkipPath) : nullptr)
                 skip->SetActive(true);
         }},
        {"ad-sheet",
         [] {
             mx::platform::DeskAdSheet::Show(mx::platform::AdFormat::Rewarded, "sim-rewardedAd", 5,
                                             mx::platform::DeskAdSheet::Mode::Ask, nullptr);
         }},
        {"consent", [] { mx::platform::DeskConsentSheet::Show(mx::App::Current()->DataDir(), std::nullopt, nullptr); }},
        {"rate-stars",
         [] {
             RateScene* dialog = MyRateHelper::OpenRateScene();
             if (!dialog) return;
             dialog->StartRate(nullptr, false);
             mx::Node* root = dialog->node();
             // Stars, face and button are set one by one, since no star is really tapped here. All
             // three have to agree on four stars, and they come after StartRate, which could reset
             // them.
             if (auto* stars = root->Find(RateScene::kStarsPath)->GetComponent<UIRateStar>()) stars->UpdateNumber(4);
             RateScene::ChangeExpression(root->Find(RateScene::kExpressionPath), 4, false);
             RateScene::SetButtonEnabled(root->Find(RateScene::kRatePath), true);
         }},
        {"rate-feedback",
         [] {
             auto* form = MySceneManager::GetDefault()->Popup<RateFeedbackScene>(
                 MyRateHelper::kFeedbackTemplate, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
             if (!form) return;
             form->StartRateFeedback(2, nullptr);
             auto* field = form->node()->Find(RateFeedbackScene::kInputPath)->GetComponent<mx::InputField>();
             // The sample text follows the current language, so the field is seen with the script
             // its player would type.
             const bool chinese = LanguageConfig::CurrentLanguageFile() == "ChineseSimplified";
             field->SetText(chinese ? "希望牌面再大一点，\n还想要更多的鱼！"
                                    : "The cards could be a little bigger,\nand I would like more fish!");
             // The field gets the focus half a second after the form opened, with its text already
             // in place.
             mx::Tweens::DelayedCall(0.5f, [field] { field->ActivateInputField(); });
         }},
        {"version",
         [] {
             // The version is replaced before the check, so the check sees this one and not that
             // of the running build. It stays replaced afterwards.
             AssetbundleHelper::SetApplicationVersion("0.9.5");
             ApplicationVersionHelper::CheckApplicationVersion(false);
         }},
        {"version-forced",
         [] {
             AssetbundleHelper::SetApplicationVersion("0.8");
             ApplicationVersionHelper::CheckApplicationVersion(true);
         }},
        {"store-sheet",
         [] {
             StartStore();
             mx::platform::DeskStoreSheet::Show("marivex_coins_pack_3", "$4.99", nullptr);
         }},
        {"shell-store", [] { OpenShellStore(); }},
        {"shell-confirm", [] { BuyFirstFish(false); }},
        {"shell-not-enough", [] { BuyFirstFish(true); }},
        {"shell-help",
         [] {
             if (ShellStoreScene* store = OpenShellStore()) store->OnClickHelp();
         }},
        {"draw-mode",
         [] {
             SettingScene::OpenSetting(nullptr, {});
             // The question is asked over the settings screen, so that has to be open first.
             SettingScene::AskNewDeal();
         }},
        {"tutorial",
         [] {
             SettingsNode("");
             // Once the screen has settled: a tutorial points at where its button stands.
             mx::Tweens::DelayedCall(0.6f, [] {
                 // The button is looked up inside the delayed call, after the wait, so its node is
                 // at its final place when the tutorial takes it.
                 mx::Node* target = TopNode("main_canvas/root/Buttom_Btns/BtnStatisics");
                 if (!target) return;
                 TutorialInfo info;
                 info.tutorial_button = target->GetComponent<mx::Button>();
                 info.string_message_label = "Your wins and best times are kept here.";
                 info.dialog_position = {0, -120, 0};
                 info.tutorial_arrow_position = {0, 190, 0};
                 info.tutorial_arrow_angle = 180;
                 TutorialHelper::StartButtonTutorial(std::move(info));
             });
         }},
        {"tutorial-circle",
         [] {
             SettingsNode("");
             mx::Tweens::DelayedCall(0.6f, [] {
                 mx::Node* target = TopNode("main_canvas/root/title_background/close_button");
                 if (!target) return;
                 TutorialInfo info;
                 info.tutorial_button = target->GetComponent<mx::Button>();
                 // Names the circle mask as the tutorial's prefab; the opener above leaves this
                 // field at its default.
                 info.string_tutorial_prefab = std::string(TutorialHelper::kCircleMask);
                 info.tutorial_arrow_position = {-90, -200, 0};
                 info.tutorial_arrow_angle = 30;
                 TutorialHelper::StartButtonTutorial(std::move(info));
             });
         }},
        {"tip",
         [] {
             if (mx::Node* anchor = SettingsNode("main_canvas/root/Buttom_Btns/BtnExit"))
                 MyDirtyHelper::CreateMessageByX(anchor, "Your progress is kept when you leave.", {},
                                                 "message_left_background_label.prefab",
                                                 "message_center_background_label.prefab",
                                                 "message_right_background_label.prefab");
         }},
        {"give-up",
         [] {
             MyDirtyHelper::ShowGiveup({{"level_reward_puzzle", "x2"}, {"level_reward_battle_pass", "x3"}},
                                       nullptr);
         }},
        // The aquarium screens over a level-5 Coral Reef player.
        {"aquariums", [] { PressOnHub("main_canvas/root/bottom_pannel/background/aquarium_button"); }},
        {"aquarium-tips",
         [] {
             PressOnHub("main_canvas/root/bottom_pannel/background/aquarium_button", [] {
                 // By now the aquariums screen is on top. The second path is relative to the list
                 // node, whose entries are found by the aquarium's name.
                 Press(TopNode(AquariumsScene::kListPath), "aquarium_003");
             });
         }},
        {"aquarium-unlock",
         [] {
             if (!OpenCollectionHub()) return;
             mx::Tweens::DelayedCall(0.6f, [] {
                 // Opening the hub has read the catalogue that this looks in. An unknown name
                 // gives null and nothing is unlocked.
                 if (const AquariumConfig* kelp = MyAquariumHelper::GetAquariumConfig("aquarium_002"))
                     MyAquariumHelper::UnlockAquarium(*kelp);
             });
         }},
        {"fish-book", [] { PressOnHub("main_canvas/root/bottom_pannel/background/fish_button"); }},
        {"fish-book-low",
         [] {
             // Set before the hub and the book open, so both are built with it off. It stays off
             // for the rest of the run.
             SystemInfoHelper::system_available = false;
             PressOnHub("main_canvas/root/bottom_pannel/background/fish_button");
         }},
        {"fish-info",
         [] {
             PressOnHub("main_canvas/root/bottom_pannel/background/fish_button", [] {
                 if (mx::Node* c = TopNode("main_canvas/root/normal_fish_view/viewport/content/normal_layout"))
                     if (c->ChildCount() > 0) PressNode(c->GetChild(c->ChildCount() > 2 ? 2 : 0));
             });
         }},
        {"fish-decoration",
         [] {
             PressOnHub("main_canvas/root/bottom_pannel/background/fish_button", [] {
                 mx::Node* c = TopNode("main_canvas/root/normal_fish_view/viewport/content/normal_layout");
                 for (std::size_t i = 0; c && i < c->ChildCount(); ++i)
                     if (c->GetChild(i)->name.find("decoration") != std::string::npos) {
                         PressNode(c->GetChild(i));
                         // Stops after the first match, so only one decoration is opened.
                         return;
                     }
             });
         }},
        {"fish-help", [] { MyAquariumHelper::ViewTutorialScene(); }},
        {"gift-tip",
         [] {
             if (!OpenCollectionHub()) return;
             mx::Tweens::DelayedCall(0.6f, [] {
                 for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
                     if (auto* hub = dynamic_cast<HomeScene*>(s); hub && hub->fish_button)
                         MyAquariumHelper::CreateGiftTips(hub->fish_button->node(), 1);
             });
         }},
        {"gift-reward",
         [] {
             PressOnHub("main_canvas/root/bottom_pannel/background/fish_button", {}, [] {
                 // Runs as the adjust step, after the sample is written and before the hub opens.
                 // With no gift claimed and only 3 of the ten kinds counted as seen, opening the
                 // book has a gift to give.
                 AquariumData& reef = MyAquariumHelper::GetAquariumData("aquarium_001");
                 reef.collect_completes.reset();
                 reef.collect_count_view = 3;
             });
         }},
        // The hub once its entrance has played: the first full tank's tip, and another
        // aquarium's decoration arriving in the collection book.
        // The reward games: --seconds 2 for the lucky card and the wheel, 2.5 with a spin
        // for the wheel mid-turn, 7 for its result.
        {"lucky-card", [] { OpenLuckyCard(false); }},
        {"lucky-card-super", [] { OpenLuckyCard(true); }},
        {"lucky-card-help", [] { LuckyCardHelper::ViewTutorialScene(); }},
        {"wheel", [] { OpenWheel(false); }},
        {"wheel-spin", [] { OpenWheel(true); }},
        {"offer", [] { MyEarnFreeRewardHelper::OpenEarnFreeReward(); }},
        {"battle-pass", [] { OpenBattlePass(); }},
        {"battle-pass-help",
         [] {
             OpenBattlePass();
             mx::Tweens::DelayedCall(0.5f, [] { MyBattlePassHelper::ViewTutorialScene(); });
         }},
        {"battle-pass-tip", [] { MyBattlePassHelper::OpenUnlockTip(2); }},
        // The treasure box: the hub with a full chest, the chest screen at tier 1, and the
        // reward screen of the first chest (--seconds 3.5: the chest open, three slots out).
        {"hub-full-chest",
         [] {
             // Tier 0 is the first chest, and the five stars fill it.
             SeedTreasureBox(0, 5);
             OpenHub();
         }},
        {"treasure-box",
         [] {
             SeedTreasureBox(1, 3);
             auto* screen = MySceneManager::GetDefault()->Popup<TreasureBoxScene>(TreasureBoxHelper::kScreen, {}, {},
                                                                                  {}, 0.8f);
             if (screen) screen->StartTreasureBox(*TreasureBoxHelper::GetRewardBox().first, {});
         }},
        {"treasure-box-reward",
         [] {
             SeedTreasureBox(0, 5);
             auto* screen = MySceneManager::GetDefault()->Popup<BaseScene>(
                 TreasureBoxHelper::kRewardScreen, &SceneEffects::ColorFadeInEffect, {}, {}, 0.8f);
             // The routine is started on the popup itself and gets it as an argument too. Its
             // chest, configuration 0, must match the tier seeded above.
             if (screen)
                 screen->StartRoutine(TreasureBoxHelper::StartTreasureBoxRewardRunning(
                     TreasureBoxHelper::GetTreasureBoxConfig(0), 0, screen, {}));
         }},
        // The puzzle: --seconds 0.8 mid-piece, 3 at its end.
        {"puzzle", [] { OpenPuzzle(); }},
        {"puzzle-help", [] { PuzzleHelper::ViewTutorialScene(); }},
        {"calendar", [] { OpenCalendar(); }},
        {"daily-bonus", [] { OpenDailyBonus(1, false); }},
        {"daily-bonus-taken", [] { OpenDailyBonus(4, true); }},
        {"daily-bonus-seven", [] { OpenDailyBonus(7, false); }},
        {"save-fish", [] { OpenSaveFish(1, 1, false); }},
        {"save-fish-time-up", [] { OpenSaveFish(1, 1, true); }},
        {"save-fish-cut", [] { OpenSaveFish(3, 2, false); }},
        {"calendar-day",
         [] {
             OpenCalendar();
             // Opened on top of the calendar, whose tables and sample days it relies on. 4 March
             // is one of the solved days.
             auto* view = MySceneManager::GetDefault()->Popup<ChallengesViewScene>(
                 MyChallengesHelper::kViewScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
             if (view) view->StartChallenges(mx::DateTime::FromCivil(2024, 3, 4));
         }},
        {"hub-fish-full",
         [] {
             // The hub gets 0.6 seconds to come in before the tip; without a hub nothing is
             // queued.
             if (OpenHub()) mx::Tweens::DelayedCall(0.6f, [] { MyAquariumHelper::FishInBox("3"); });
         }},
        {"hub-decoration",
         [] {
             if (!OpenHub()) return;
             mx::Tweens::DelayedCall(0.6f, [] {
                 // OpenHub has read the decorations by now. A name missing from the table gives
                 // null and is skipped.
                 if (const DecorationConfig* bell = MyDecorationsHelper::GetDecorationConfig("sunken_bell"))
                     MyAquariumHelper::UnlockDecoration(*bell, nullptr);
             });
         }},
    };
    return openers;
}

}  // namespace

// Runs the opener with this exact name; false means only that there is no such name. True is
// returned as soon as the callback ends, so delayed taps are still to come, and it does not tell
// whether the scene really opened.
bool Open(std::string_view name) {
    auto it = Openers().find(name);
    if (it == Openers().end()) return false;
    it->second();
    return true;
}

// The names come out in alphabetical order, because the map keeps its keys sorted, and not in the
// order they are written in the table.
std::vector<std::string> OpenerNames() {
    std::vector<std::string> names;
    for (const auto& [name, open] : Openers()) names.push_back(name);
    return names;
}

}  // namespace preview
