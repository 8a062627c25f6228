/*
 * Plays the whole game in a test, from a stored record through the splash to the hub, a deal, the
 * win screen and back. The constructor sets up a device profile, game data and scripted services
 * on top of the app harness; a test then seeds a record, calls Start and drives the screens by
 * stepping frames and tapping. Screens are looked up afresh in the default scene manager at each
 * call, so no pointer to a scene is kept between steps. The game holds much of its state in
 * statics, which ForgetProcess clears between runs and at each restart. A restart carries the data
 * folder and the store account over, and nothing held in memory.
 */
#include "debug/DebugHelper.hpp"
#include "debug/DebugUnlockHelper.hpp"
#include "engine/Clipboard.hpp"
#include "support/GameRun.hpp"

#include "engine/WallClock.hpp"

#include "framework/MyAudioHelper.hpp"
#include "services/DeviceNotification.hpp"
#include "services/MyRateHelper.hpp"
#include "services/RateScene.hpp"
#include "framework/WaterRipplePool.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BundleHelper.hpp"
#include "framework/LoomHelper.hpp"
#include "screens/ThemeHelper.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/MyStackHelper.hpp"
#include "app/SolitaireSplash.hpp"
#include "app/SystemInfoHelper.hpp"
#include "app/WindowSizeHelper.hpp"
#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "board/view/SolutionHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/tween/TweenManager.hpp"
#include "events/Placeholder.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/rewards/MyEarnFreeRewardHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/PlatformStringHelper.hpp"
#include "framework/StringExtension.hpp"
#include "platform/DeviceProfile.hpp"
#include "platform/ScriptedStore.hpp"
#include "platform/Services.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/PlayScene.hpp"
#include "screens/StoreHelper.hpp"
#include "screens/TutorialHelper.hpp"
#include "services/FirebaseHelper.hpp"
#include "services/PurchasingData.hpp"
#include "support/UiTap.hpp"

// A record of someone past the first run, with tutorials marked as seen, coins in hand and the
// day's bonus collected, so that fewer screens open by themselves. It leaves out the lucky card,
// puzzle, treasure box, capsule machine and endless treasure, which Seed then fills in.
std::string GameRun::ReturningPlayer() {
    return R"({
  "play_install_ticks": 638700000000000000,
  "play_number": 14,
  "daily_ticks": 662065056000000000,
  "daily_reward_collect": true,
  "save_fish_data": {"save_fish_start": true, "round_number": 0, "completed": true, "limit_ticks": 662065056000000000},
  "play_level_tutorial": true,
  "challenge_tutorial": true,
  "not_played_battle_pass": true,
  "string_battle_pass_config": "battle_pass_config_3",
  "battle_pass_data": {"battle_pass_start": true, "round_tutorial": true, "limit_ticks": 662065056000000000, "play_level": 5},
  "player_level": 2,
  "booster_configs": [{"booster": "booster_coins", "number": 1250}, {"booster": "booster_shell", "number": 5}],
  "shellstore_data": {"play_tutorial": true},
  "polymeric_solitaire_results": [{"type": 0, "play_count": 12}, {"type": 1, "play_count": 12},
                                  {"type": 2, "play_count": 0}]
})";
}

// Clears the game's own statics; the harness's function of the same name covers the engine's. A
// new static that should not outlive a process needs its reset here, or one test's state reaches
// the next. It runs on construction, on destruction and within both restarts.
void GameRun::ForgetProcess() {
    mx::TweenManager::Get().Clear();
    mx::AssetBundles::UnloadAll(true);
    GameData::ResetForTests();
    PurchasingData::ResetForTests();
    StoreHelper::ResetForTests();
    BoosterHelper::ResetForTests();
    TutorialHelper::ResetForTests();
    MySolitaireHelper::ResetForTests();
    MyAquariumHelper::ResetForTests();
    MyDecorationsHelper::ResetForTests();
    FreeCoinsHelper::ResetForTests();
    FirebaseHelper::ResetForTests();
    SystemInfoHelper::ResetForTests();
    Placeholder::ResetForTests();
    MyStackHelper::ClearStack();
    // A static whose class has no reset call in this list is put back by plain assignment, so its
    // starting value is repeated here and must follow any change to the class.
    MagicHelper::win_number = 0;
    LuckyCardHelper::running_button_help = false;
    MyEarnFreeRewardHelper::ResetForTests();
    BoosterHelper::ResetForTests();
    TutorialHelper::ResetForTests();
    SolutionHelper::lists = {};
    PlatformHelper::string_configs.reset();
    PlatformStringHelper::string_configs.clear();
    WindowSizeHelper::screen_size_source = nullptr;
    LocalizationHelper::Clear();
    MyExperienceHelper::level_experience_configs.clear();
    SaveFishHelper::ResetForTests();
    MyBattlePassHelper::ResetForTests();
    MyChallengesHelper::ResetForTests();
    AssetbundleHelper::ResetProcess();
    BundleHelper::ResetProcess();
    LoomHelper::ResetProcess();
    ThemeHelper::ResetProcess();
    WaterRipplePool::ResetForTests();
    MyAudioHelper::sound_listener = nullptr;
    MyRateHelper::ResetForTests();
    DeviceNotification::ResetForTests();
#if MX_DEBUG_PANEL
    DebugUnlockHelper::ResetForTests();
    DebugHelper::ResetForTests();
    mx::Clipboard::ResetForTests();
#endif
}

// The harness is given a copy of the options, since the window size is read from them again below.
// Its app is already running when this body begins, but no game screen exists until Start.
GameRun::GameRun(mx::AppOptions options) : app_(options) {
    // A capable phone of the window's size, speaking English.
    mx::platform::DeviceProfile phone;
    phone.memory_mb = 8192;
    phone.model = "Test phone";
    phone.screen_width = options.window_width;
    phone.screen_height = options.window_height;
    phone.system_language = "English";
    mx::platform::DeviceProfile::Set(phone);
    GameTypes::Register();
    mx::ShippedData::SetDir(MX_DATA_DIR);
    // Clears what an earlier test left behind, before the scripted services for this run are
    // installed.
    ForgetProcess();
    services = mx::platform::Services::UseScripted();
}

GameRun::~GameRun() {
    // Quitting comes first, while the game's statics and the scripted services are still there for
    // the quit and destroy calls. The harness member is destroyed after this body and asks the app
    // to shut down once more.
    app_.Quit();
    ForgetProcess();
    mx::platform::Services::Reset();
    mx::platform::DeviceProfile::Set({});
}

// Builds the saved state of a lucky card round already under way. Its end time is read from the
// bundle's own table, so the record keeps matching when that table is edited.
std::string GameRun::LuckyCardRoundSeen() {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/assets/bundles/lucky_card/lucky_card/lucky_card_config.csv",
                     std::ios::binary);
    std::ostringstream table;
    table << in.rdbuf();
    const LuckyCardConfig config = LuckyCardHelper::ParseConfig(table.str());
    // Doubled braces come out as single ones and {0} takes the ticks, so the result is plain JSON
    // that Seed can parse.
    return mx::Formatter::Format(
        R"({{"reward_coupon_number": 1, "lucky_card_start": true, "limit_ticks": {0}, "play_tutorial": true, )"
        R"("round_number": 0}})",
        config.limit_time.Ticks());
}

std::string GameRun::PuzzleDone() {
    return R"({"puzzle_start": true, "limit_ticks": 662065056000000000, "play_tutorial": true, "reward_index": 3, )"
           R"("round_number": 0, "reward_numbers": [1, 2, 3, 4, 5, 6, 7, 8, 9], "next_reward_numbers": []})";
}

std::string GameRun::EndlessTreasureRoundSeen() {
    return mx::Formatter::Format(
        R"({{"endless_treasure_start": true, "limit_ticks": {0}, "play_tutorial": true, "round_number": 0}})",
        mx::DateTime::FromCivil(2030, 12, 31, 23, 59, 59).Ticks());
}

std::string GameRun::SaveFishRoundSeen() {
    return R"({"save_fish_start": true, "round_number": 0, "completed": true, "limit_ticks": 662065056000000000})";
}

// Writes a record to storage as if an earlier run had saved it, adding finished or already seen
// events where the record is silent. Call it before Start. What the test names itself is kept, so
// a test can still ask for a new event.
void GameRun::Seed(const std::string& record_json) {
    // Parsing does not throw here: broken text yields a value that is not an object, every
    // addition below is skipped, and the text goes to the loader unchanged.
    auto json = nlohmann::ordered_json::parse(record_json, nullptr, false);
    if (json.is_object() && !json.contains("lucky_card_data"))
        json["lucky_card_data"] = nlohmann::ordered_json::parse(LuckyCardRoundSeen());
    // Likewise a finished puzzle round that runs for ever and the treasure box's tutorial
    // seen, so that the hub opens and pays wins as it did before those events.
    // (A record written from a GameData names them as null.)
    auto missing = [&json](const char* key) { return !json.contains(key) || json[key].is_null(); };
    if (json.is_object() && missing("puzzle_data"))
        json["puzzle_data"] = nlohmann::ordered_json::parse(PuzzleDone());
    if (json.is_object() && missing("treasure_box_data"))
        json["treasure_box_data"] = nlohmann::ordered_json::parse(R"({"play_tutorial": true, "_ticks": 0})");
    // The capsule machine and the endless treasure likewise: a test that wants either new
    // says so with a record whose start flag is false.
    if (json.is_object() && missing("gashapon_data"))
        json["gashapon_data"] = nlohmann::ordered_json::parse(R"({"play_tutorial": true, "start": true})");
    // The opening time is filled in only along with the round itself; a record that brings its own
    // round keeps its own time. It comes from the wall clock as it reads now, so a test that needs
    // a certain day should set the clock before seeding.
    if (json.is_object() && missing("endless_treasure_data")) {
        json["endless_treasure_data"] = nlohmann::ordered_json::parse(EndlessTreasureRoundSeen());
        // Opened by itself today already.
        if (!json.contains("endless_time") || json["endless_time"] == 0)
            json["endless_time"] = mx::WallClock::LocalNow().Ticks();
    }
    // Today's daily bonus taken, on a stored day far ahead: it never opens by itself.
    if (json.is_object() && !json.contains("daily_ticks") && !json.contains("daily_reward_collect")) {
        // Added only when both keys are absent: a record that names either one is taken to have
        // decided about the bonus.
        json["daily_ticks"] = kDailyBonusSeenTicks;
        json["daily_reward_collect"] = true;
    }
    if (json.is_object() && !json.contains("save_fish_data"))
        json["save_fish_data"] = nlohmann::ordered_json::parse(SaveFishRoundSeen());
    // A failed flush fails the test and returns from this function only, so the caller carries on.
    ASSERT_TRUE(GameData::LoadString(json.is_object() ? json.dump() : record_json).FlushData());
    // Drops the copy in memory, so the game has to load the record from storage.
    GameData::ResetForTests();
}

// Only creates the splash; the game moves on when frames are stepped, for instance by RunUntilHub.
void GameRun::Start() {
    SolitaireSplash::Create();
}

// A scene marked for destruction may still be in the list, so it is passed over; otherwise a test
// could act on a screen that is about to vanish. Null means there is no live hub.
HomeScene* GameRun::Hub() const {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* hub = dynamic_cast<HomeScene*>(s); hub && !hub->IsPendingDestroy()) return hub;
    return nullptr;
}

PlayScene* GameRun::Play() const {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* play = dynamic_cast<PlayScene*>(s); play && !play->IsPendingDestroy()) return play;
    return nullptr;
}

SolitaireBoard* GameRun::Board() const {
    PlayScene* play = Play();
    // Also null while the play screen has no board yet, which is why RunUntilPlay waits for the
    // board and not just for the screen.
    return play ? play->GetBoard() : nullptr;
}

// Waits only until the hub exists. Dialogs may still open over it, so use SettleOnHub before
// tapping there.
bool GameRun::RunUntilHub(double bound_seconds) {
    return app_.RunUntil([this] { return Hub() != nullptr; }, bound_seconds, "the hub");
}

bool GameRun::RunUntilPlay(double bound_seconds) {
    return app_.RunUntil([this] { return Board() != nullptr; }, bound_seconds, "the play screen");
}

LevelCompletedScene* GameRun::Win() const {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* win = dynamic_cast<LevelCompletedScene*>(s); win && !win->IsPendingDestroy()) return win;
    return nullptr;
}

bool GameRun::RunUntilWin(double bound_seconds) {
    return app_.RunUntil(
        [this] {
            LevelCompletedScene* win = Win();
            // Existing is not enough: the screen must have finished opening, have its raycaster
            // and find no entries left in stack_strings, so that the tap in Collect meets a screen
            // that is ready.
            return win && win->SceneState == BaseScene::_Opened && win->GetGraphicRaycaster() &&
                   MyStackHelper::stack_strings.empty();
        },
        bound_seconds, "the win screen");
}

// Waits for a board that is available, then completes the level through its debug call instead of
// playing the cards. The bound applies to each of the two waits, so the whole may take twice as
// long.
bool GameRun::WinDeal(double bound_seconds) {
    if (!app_.RunUntil([this] { return Board() && Board()->Available(); }, bound_seconds, "a playable deal"))
        return false;
    Board()->DebugLevelCompleted();
    return RunUntilWin(bound_seconds);
}

// Presses the button by a tap at its place on the screen, so the normal input path is tested too.
// It does not wait for the win screen; reach it first with WinDeal or RunUntilWin.
bool GameRun::Collect(double bound_seconds) {
    LevelCompletedScene* win = Win();
    if (!win) {
        ADD_FAILURE() << "no win screen to collect from";
        return false;
    }
    mx::Node* quit = win->node()->Find(LevelCompletedScene::kQuitPath);
    mx::Vec2 at;
    if (!quit || !NodeScreenCenter(quit, at)) {
        ADD_FAILURE() << "no collect button";
        return false;
    }
    TapAt(app_, at);
    return RunUntilHub(bound_seconds);
}

bool GameRun::SettleOnHub(double bound_seconds) {
    // Steps before it looks, a quarter of a second of game time per pass, so a bound of 10 allows
    // 40 passes. Even a hub that is already quiet gets one step, in which a pending dialog can
    // appear.
    for (double t = 0; t < bound_seconds; t += 0.25) {
        app_.Seconds(0.25);
        BaseScene* top = MySceneManager::GetDefault()->GetTopScene();
        // The level-up screen, and the rating prompt a player of three wins and more meets
        // on the hub: closed, as a player not rating would (it answers once its stars have
        // lit up).
        std::string_view close_path;
        if (dynamic_cast<LevelUpgradeScene*>(top)) close_path = LevelUpgradeScene::kClosePath;
        if (dynamic_cast<RateScene*>(top)) close_path = RateScene::kClosePath;
        if (!close_path.empty()) {
            mx::Node* close = top->node()->Find(close_path);
            mx::Vec2 at;
            // The tap waits until the button can be found and the dialog has its raycaster; until
            // then the pass ends and the next one tries again.
            if (close && top->GetGraphicRaycaster() && NodeScreenCenter(close, at)) TapAt(app_, at);
            continue;
        }
        // The hub must be the top scene with nothing queued behind it. Any other screen on top is
        // not closed here, so it keeps the loop going until the bound runs out.
        HomeScene* hub = Hub();
        if (hub && top == hub && hub->GetGraphicRaycaster() && MyStackHelper::queued_stacks.empty() &&
            MyStackHelper::stack_strings.empty())
            return true;
    }
    ADD_FAILURE() << "the hub did not settle within " << bound_seconds << " s";
    return false;
}

GameData GameRun::StoredRecord() const {
    // Goes through the preference store of the data folder and undoes the Base64 coding before
    // parsing.
    auto store = mx::PreferenceStore::Open(app_.DataDir());
    return GameData::LoadString(StringExtension::FromBase64(store->GetString(GameData::kPreferenceKey)));
}

bool GameRun::Tap(std::string_view path) {
    return TapNode(app_, path);
}

void GameRun::Back() {
    app_.Input().PressBack();
    // The press is read during a frame's updates, so it takes this step to have an effect.
    app_.Frames(1);
}

// Leaves a running deal by the player's own route: the pause button, then home, then a warning if
// one comes up. The first step that fails ends it with false, and the game stays on whatever
// screen it had reached.
bool GameRun::LeaveDealForHub(double bound_seconds) {
    const std::string board = "_Scene_Manager/default/play_scene(Clone)/main_canvas/root/solitaire_board/";
    const std::string pause = "_Scene_Manager/default/pause_scene(Clone)/main_canvas/root/";
    // A node that exists under an inactive parent counts as not shown, so paths to hidden layouts
    // do not end a wait early.
    auto shown = [](const std::string& path) {
        mx::Node* n = mx::Scene::Find(path);
        return n && n->ActiveInHierarchy();
    };
    if (!app_.RunUntil([&] { return shown(board + "layout_buttons") || shown(board + "magic_background"); },
                       bound_seconds, "the bar or the magic card"))
        return false;
    // The magic card can come up before the button bar; one of its cards has to be tapped away
    // before the bar appears.
    if (shown(board + "magic_background")) {
        if (!Tap(board + "collect_next_layouts/next_layouts/next_hide_pokers")) return false;
        if (!app_.RunUntil([&] { return shown(board + "layout_buttons"); }, bound_seconds, "the bar"))
            return false;
    }
    // The bar's slide-in, then a tap's locks.
    app_.Seconds(0.5);
    if (!Tap(board + "layout_buttons/btn_pause")) return false;
    if (!app_.RunUntil([&] { return shown(pause + "button_layouts/button_home"); }, bound_seconds,
                       "the pause dialog"))
        return false;
    app_.Seconds(0.6);  // its opening
    if (!Tap(pause + "button_layouts/button_home")) return false;
    // Rewards or a win streak at stake: their warning first, confirmed.
    const std::string give_up = "_Scene_Manager/default/give_up_scene(Clone)/main_canvas/root/sure_button";
    const std::string streak =
        "_Scene_Manager/default/magic_message_scene(Clone)/main_canvas/root/confirm_button";
    // Time for a warning to open. Each one is looked for once and tapped only if it is there, so a
    // deal with nothing at stake goes straight on to the hub.
    app_.Seconds(0.5);
    if (shown(give_up) && !Tap(give_up)) return false;
    if (shown(streak) && !Tap(streak)) return false;
    return RunUntilHub(bound_seconds);
}

// Quits properly and starts again as a new process on the same folder and the same store account.
void GameRun::Restart() {
    mx::platform::ScriptedStore account;
    // Purchases belong to the account and not to the process, so they wait in a local store while
    // the scripted services are replaced.
    account.TakeAccount(*services.store);
    // Quit has to precede ForgetProcess, so that the quit and destroy calls still find the game's
    // state.
    app_.Quit();
    ForgetProcess();
    services = mx::platform::Services::UseScripted();
    services.store->TakeAccount(account);
    app_.Restart();
    Start();
}

// Like Restart, but the app is killed, so the next run finds only what had been stored by then.
void GameRun::KillAndRestart(const std::function<void()>& while_dead) {
    mx::platform::ScriptedStore account;
    account.TakeAccount(*services.store);
    app_.App().Kill();
    ForgetProcess();
    // Runs between the two processes, with the statics cleared and the new app not yet created, so
    // changes it makes to the data folder are there when the next run starts. An empty function is
    // skipped.
    if (while_dead) while_dead();
    services = mx::platform::Services::UseScripted();
    services.store->TakeAccount(account);
    app_.Restart();
    Start();
}
