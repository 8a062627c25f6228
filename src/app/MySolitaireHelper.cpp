/*
 * Runs the start-up steps one after another, brings the player to a first deal or to the hub, and
 * carries each deal through loss, rescue, replay or win and back to the hub. A DealRoute holds the
 * callbacks that tell one kind of deal from another. A win is first written to the settlement
 * fields of GameData, and the paying methods then empty those fields as they pay, so they can run
 * in either order without paying twice. Each way into the hub clears the MyStackHelper queue,
 * appends its steps and binds the hub last.
 */
#include "app/MySolitaireHelper.hpp"

#include <exception>
#include <memory>

#include "app/GameData.hpp"
#include "app/LoadingScene.hpp"
#include "app/MyStackHelper.hpp"
#include "app/Program.hpp"
#include "app/SystemInfoHelper.hpp"
#include "app/WindowHelper.hpp"
#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "board/view/SolutionHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "events/Placeholder.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/season/TreasureBoxHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BundleHelper.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/PlatformStringHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "screens/LevelRewardHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/PauseScene.hpp"
#include "screens/ReplayScene.hpp"
#include "screens/ResurrectionScene.hpp"
#include "screens/PlayScene.hpp"
#include "screens/ShellStoreHelper.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/StoreHelper.hpp"
#include "screens/ThemeHelper.hpp"
#include "services/ApplicationVersionHelper.hpp"
#include "services/GamingServicesHelper.hpp"
#include "services/MyAdHelper.hpp"
#include "services/MyRateHelper.hpp"
#include "services/MyVideoHelper.hpp"
#include "services/NotificationHelper.hpp"
#include "services/PurchasingHelper.hpp"

namespace {

// An exception_ptr can be read only by throwing it again. It must not be null, which holds for the
// callers here: they pass current_exception() from inside a catch block.
std::string What(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown exception";
    }
}

// The purchase wrapper covers the screen while a purchase runs; the coin store credits
// what it delivers, also a delivery left over from an earlier run, so it comes first.
void StartPurchasing() {
    StoreHelper::StartInitialized();
    // Both listeners are added before StartInitialized, so an event raised while it runs already
    // finds them.
    PurchasingHelper* purchasing = PurchasingHelper::Get();
    purchasing->start_purchasing.AddListener([] {
        MySceneManager::GetFront()->Popup<BaseScene>("waiting_scene.prefab", &SceneEffects::ColorFadeInEffect,
                                                     {}, {}, 0.8f);
    });
    purchasing->completed_purchased.AddListener([] {
        MySceneManager* front = MySceneManager::GetFront();
        // Scenes are matched by the start of the node's name, so a suffix after it does no harm,
        // and if several purchase starts opened several covers they all close.
        for (BaseScene* s : front->GetScenes())
            if (s->node()->name.starts_with("waiting_scene")) front->Close(s);
    });
    purchasing->StartInitialized();
}

}  // namespace

// Gives the one node that carries the step routines, made on first use and made again if it has
// been destroyed.
DelayBehaviour* MySolitaireHelper::Host() {
    // The steps run as routines of their own on this node, so one that throws or never
    // ends does not take the start-up routine with it.
    static mx::Weak<DelayBehaviour> host;
    // A node waiting for its destruction still resolves, but routines started on it would go down
    // with it, so it is replaced.
    if (DelayBehaviour* h = host.Get(); h && !h->IsPendingDestroy()) return h;
    mx::Node* node = mx::Node::Create("MySolitaireHelper");
    // The steps clear and change scenes while routines run here, so the host must not belong to
    // any of them.
    node->persistent = true;
    DelayBehaviour* made = node->AddComponent<DelayBehaviour>();
    host = made;
    return made;
}

// Builds the list and runs nothing; ApplicationStartWithInitSDK walks it in this order. A step has
// a number and a name for the log, a call made at once, a routine to wait for, whether that wait
// is bounded, and a pause in seconds afterwards. The order matters: the bundles are loaded before
// the features start, and the loading screen stands before the first bundle.
std::vector<MySolitaireHelper::StartupStep> MySolitaireHelper::StartupSteps() {
    using R = std::function<mx::Routine()>;
    std::vector<StartupStep> t;
    // Shorthand for the common step: no call, no pause, just a routine that is waited for, bounded
    // unless the last argument is false.
    auto wait = [&t](int step, std::string operation, R routine, bool bounded = true) {
        t.push_back({step, std::move(operation), {}, std::move(routine), bounded, 0});
    };
    // The one step with both a call and a routine. The call runs first, so the loading screen and
    // its slow bar are up while the config bundle loads.
    t.push_back({0, "AssetbundleHelper::LoadingBundle(config.assetbundle)",
                 [] {
                     MyStackHelper::ClearStack();
                     MySceneManager::GetDefault()->Clear({});
                     LoadingScene* loading =
                         MySceneManager::GetFront()->Navigation<LoadingScene>(kLoadingScene);
                     loading_scene_ = loading;
                     if (loading) loading->StartBundle();
                 },
                 [] { return AssetbundleHelper::LoadingBundle("config.assetbundle"); }, true, 0});
    wait(1, "AssetbundleHelper::LoadingBundle(common.assetbundle)",
         [] { return AssetbundleHelper::LoadingBundle("common.assetbundle"); });
    wait(2, "PlatformHelper::StartInitialized", &PlatformHelper::StartInitialized);
    wait(3, "PlatformStringHelper::StartInitialized", &PlatformStringHelper::StartInitialized);
    wait(4, "MyAudioHelper::StartInitialized", &MyAudioHelper::StartInitialized);
    // Neither call nor routine: the step is a pause of 0.1 s and nothing else.
    t.push_back({5, "pause", {}, {}, true, 0.1});
    // Unbounded, like step 33: the start-up waits here until the routine ends, however long that
    // takes.
    wait(6, "MyAdHelper::StartInitialized", &MyAdHelper::StartInitialized, false);
    t.push_back({7,
                 "MyAdHelper::RequestStartFullAd",
                 [] {
                     MyAdHelper::RequestStartFullAd();
                     ScreenSizeHelper::StartInitialized();
                 },
                 {},
                 true,
                 0.1});
    wait(8, "BundleHelper::StartInitialized", &BundleHelper::StartInitialized);
    wait(9, "SolutionHelper::StartInitialized", &SolutionHelper::StartInitialized);
    wait(10, "DailyBonusHelper::StartInitialized", &DailyBonusHelper::StartInitialized);
    wait(11, "ThemeHelper::StartInitialized", &ThemeHelper::StartInitialized);
    wait(12, "ThemeHelper::Initialize", &ThemeHelper::Initialize);
    wait(13, "MyAquariumHelper::StartInitialized", &MyAquariumHelper::StartInitialized);
    wait(14, "GashaponHelper::StartInitialized", &GashaponHelper::StartInitialized);
    wait(15, "LuckyCardHelper::StartInitialized", &LuckyCardHelper::StartInitialized);
    wait(16, "MyDecorationsHelper::StartInitialized", &MyDecorationsHelper::StartInitialized);
    wait(17, "MyExperienceHelper::StartInitialized", &MyExperienceHelper::StartInitialized);
    wait(18, "LevelRewardHelper::StartInitialized", [] { return LevelRewardHelper::StartInitialized(); });
    wait(19, "TreasureBoxHelper::StartInitializedConfig", &TreasureBoxHelper::StartInitializedConfig);
    wait(20, "FreeCoinsHelper::StartInitialized", &FreeCoinsHelper::StartInitialized);
    wait(21, "MyBattlePassHelper::StartInitialized", &MyBattlePassHelper::StartInitialized);
    wait(22, "MyChallengesHelper::StartInitialized", &MyChallengesHelper::StartInitialized);
    wait(23, "PuzzleHelper::StartInitialized", &PuzzleHelper::StartInitialized);
    wait(24, "WheelHelper::StartInitialized", &WheelHelper::StartInitialized);
    wait(25, "MagicHelper::StartInitialized", &MagicHelper::StartInitialized);
    wait(26, "EndlessTreasureHelper::StartInitialized", &EndlessTreasureHelper::StartInitialized);
    wait(27, "SaveFishHelper::StartInitialized", &SaveFishHelper::StartInitialized);
    // Given as a call, not as a routine, so the start-up goes on after 0.1 s whatever it has set
    // going.
    t.push_back({28, "WindowHelper::StartWindowHelper", &WindowHelper::StartWindowHelper, {}, true, 0.1});
    t.push_back({29,
                 "GamingServicesHelper::Initialize",
                 [] {
                     // The callback runs on the service's thread: a log line only.
                     GamingServicesHelper::Initialize(
                         [] { mx::log::Info("[Startup] gaming services started"); });
                 },
                 {},
                 true,
                 0.1});
    // Placed after the steps of the themes, aquarium and events, so those have had their turn
    // before a delivery can be credited.
    t.push_back({30, "PurchasingHelper::StartInitialized", &StartPurchasing, {}, true, 0.1});
    wait(31, "NotificationHelper::AppendNotificationRunning",
         [] { return NotificationHelper::Get()->AppendNotificationRunning(); });
    t.push_back({32, "SystemInfoHelper::UploadToAzure", &SystemInfoHelper::UploadToAzure, {}, true, 0.1});
    // The last step, so the loading screen stays up until this routine has ended, and only then
    // does the player go on to a deal or the hub.
    wait(33, "MyAdHelper::WaitingShowStartFullAd", &MyAdHelper::WaitingShowStartFullAd, false);
    return t;
}

// Takes each step in turn: its call, then its routine, then its pause. A failure is logged and the
// next step follows, so one broken feature does not keep the player from the game. The action is
// taken by value because the coroutine goes on long after its caller has returned.
mx::Routine MySolitaireHelper::ApplicationStartWithInitSDK(std::function<void()> action) {
    std::vector<StartupStep> steps = StartupSteps();
    // The hook gets the list before the first step runs; ResetForTests clears it.
    if (startup_steps_hook) startup_steps_hook(steps);
    for (const StartupStep& step : steps) {
        if (step.call) {
            // A call that throws does not skip the same step's routine or pause. The handler only
            // logs, since a coroutine may not co_await inside a catch block.
            try {
                step.call();
            } catch (...) {
                mx::log::Errorf("[Startup] step {} {} threw ({}); its feature stays empty", step.step,
                                step.operation, What(std::current_exception()));
            }
        }
        if (step.wait) {
            DelayBehaviour* host = Host();
            mx::RoutineHandle handle;
            // Covers making and starting the routine. An exception thrown once it is running does
            // not arrive here; RoutineFailed reports it after the wait.
            try {
                handle = host->StartRoutine(step.wait());
            } catch (...) {
                mx::log::Errorf("[Startup] step {} {} threw ({}); its feature stays empty", step.step,
                                step.operation, What(std::current_exception()));
            }
            // The bound counts running time, not time spent in the background: a phone put
            // away during loading must not cut a step short.
            const double deadline = step.bounded ? mx::Time::UnscaledTime() + kStepBoundSeconds : -1;
            // Ends at whichever comes first, the routine's end or the deadline. A deadline of -1
            // means no bound, so the time is not looked at. A bounded step begun at 12 s gives up
            // at 12 s plus kStepBoundSeconds.
            const mx::WaitUntil ended([host, handle, deadline] {
                return host->RoutineEnded(handle) || (deadline >= 0 && mx::Time::UnscaledTime() >= deadline);
            });
            co_await ended;
            // Still running after the wait means the deadline has passed. The routine is stopped
            // so that it does not go on working beside the later steps.
            if (!host->RoutineEnded(handle)) {
                mx::log::Errorf(
                    "[Startup] step {} {} did not end within {} s; it is stopped and its feature stays empty",
                    step.step, step.operation, kStepBoundSeconds);
                host->StopRoutine(handle);
            } else if (host->RoutineFailed(handle)) {
                mx::log::Errorf("[Startup] step {} {} ended with an exception; its feature stays empty",
                                step.step, step.operation);
            }
        }
        if (step.pause > 0) co_await mx::WaitSeconds(step.pause);
    }
    // The loading screen is held weakly, so this passes null if it was taken down during the
    // steps, and the join then happens without a bar.
    JoinPlayWithLoadingScene(loading_scene_.Get(), std::move(action));
}

// Loads the aquarium first, then lets the bar fill, then opens the hub or the first deal. The
// screen is kept as a weak reference because it can be destroyed during either wait.
void MySolitaireHelper::JoinPlayWithLoadingScene(LoadingScene* loading_scene, std::function<void()> action) {
    mx::Weak<LoadingScene> weak(loading_scene);
    MyAquariumHelper::LoadAquarium([weak, action](const std::string& aquarium) {
        auto join = [weak, action, aquarium] {
            // The flag is set by the first win. Until then each start skips the hub, clears the
            // statistics and goes straight into a deal, so attempts given up earlier leave no
            // trace there.
            if (GameData::Get().play_level_tutorial) {
                EnterHub(aquarium);
            } else {
                StatisticsHelper::ClearStatistics();
                // FirstWin also runs from LevelCompleted; the second call finds the flag set and
                // does nothing. With no deal to play the hub opens instead, so the player is not
                // left without a screen.
                if (!PlayNormalSoltaireLevel([] { FirstWin(); })) EnterHub(aquarium);
            }
            // Closed after the hub or the deal has been opened beneath it, so no empty frame shows
            // between them.
            if (LoadingScene* loading = weak.Get()) MySceneManager::GetFront()->Close(loading);
            if (action) action();
        };
        if (LoadingScene* loading = weak.Get())
            loading->StartLoading(join);
        else
            join();
    });
}

// The way into the hub after a start or a resume. Clearing comes first because the calls below
// append to the same queue, and a later clear would drop their steps.
void MySolitaireHelper::EnterHub(const std::string& string_aquarium) {
    MyStackHelper::ClearStack();
    HomeScene* hub = MySceneManager::GetDefault()->Navigation<HomeScene>(kHomeScene);
    if (hub) hub->StartHome(string_aquarium);
    ApplicationVersionHelper::OpenApplicationVersion(false);
    // Pays a deal won before a kill or a resume. It comes after ClearStack, since its coins and
    // delays are queued.
    CheckSettlementData();
    MyDirtyHelper::StartResetReward();
    MyExperienceHelper::StartRemianLevelExperience();
    // A leftover from an interrupted run is dropped, never credited.
    GameData& data = GameData::Get();
    if (data.remain_diamand != 0) data.remain_diamand = 0;
    AppendOpenStack();
    WheelHelper::AppendWheelStack();
    MyVideoHelper::AppendRewardVideoStack();
    // Bound last, when the queue is complete; if the hub could not open there is nothing to bind
    // it to.
    if (hub) MyStackHelper::BanndingScene(hub);
    StartNetworkActivity();
}

// Repeats the end of the start-up without its steps: the loading screen, the aquarium, then the
// hub or the first deal. The features keep what the first start gave them.
void MySolitaireHelper::ResumeApplication() {
    LoadingScene* loading = MySceneManager::GetFront()->Navigation<LoadingScene>(kLoadingScene);
    loading_scene_ = loading;
    if (loading) loading->StartBundle();
    JoinPlayWithLoadingScene(loading, nullptr);
}

// Starts the network routine once per process. Both EnterHub and FirstWin call it: a new player's
// first deal bypasses the hub, so for that player it begins with the first win.
void MySolitaireHelper::StartNetworkActivity() {
    if (network_started_) return;
    network_started_ = true;
    Program::Get()->StartRoutine(AssetbundleHelper::NetworkActivity());
}

void MySolitaireHelper::FirstWin() {
    GameData& data = GameData::Get();
    // Returning here also skips the network start. That loses nothing: a player whose flag was set
    // at start came in through EnterHub, which has already made that call.
    if (data.play_level_tutorial) return;
    data.play_level_tutorial = true;
    StartNetworkActivity();
}

// Draws a random deal, fixes its rewards and plays it. False means that there was no deal. A play
// screen that fails to open still gives true, because PlayRoutedLevel then goes back to the hub
// itself.
bool MySolitaireHelper::PlayNormalSoltaireLevel(std::function<void()> action) {
    std::optional<SolitaireStart> start = SolutionHelper::RandomSolitaireStart();
    if (!start) {
        mx::log::Error("[Solitaire] there is no deal to play: the deal lists are empty");
        return false;
    }
    // A new game is reported here and not in the overload that takes a start, which replays use,
    // so playing the same deal again does not report another one from here.
    StatisticsHelper::NewGame(*start);
    start->coin = kDealCoins;
    start->exp = kDealExperience;
    // Fixed now: an event that opens during the deal gets nothing from it.
    if (MyBattlePassHelper::Available())
        start->battle_pass_reward_number = MyBattlePassHelper::GetLevelCompleteReward();
    if (PuzzleHelper::Available()) start->puzzle_reward_number = PuzzleHelper::GetLevelCompleteReward();
    if (LuckyCardHelper::Available()) start->lucky_card_number = 1;
    if (SaveFishHelper::Available()) start->save_fish_number = 1;
    PlayNormalSoltaireLevel(*start, std::move(action));
    return true;
}

// The route of an ordinary deal: replay gives the same deal with the same rewards and action,
// while give_up_cancel draws a new random deal with an empty action.
MySolitaireHelper::DealRoute MySolitaireHelper::NormalRoute(const SolitaireStart& start,
                                                             std::function<void()> action) {
    DealRoute route;
    // The lambda copies action here, so it must stand before the next line, which moves action
    // away.
    route.replay = [start, action] { PlayNormalSoltaireLevel(start, action); };
    route.after_win = std::move(action);
    route.give_up_cancel = [] { PlayNormalSoltaireLevel(nullptr); };
    return route;
}

void MySolitaireHelper::PlayNormalSoltaireLevel(const SolitaireStart& solitaire_start,
                                                std::function<void()> action) {
    PlayRoutedLevel(solitaire_start, NormalRoute(solitaire_start, std::move(action)));
}

// Opens the play screen for a deal of any kind; what follows a replay, a win or a loss is taken
// from the route.
void MySolitaireHelper::PlayRoutedLevel(const SolitaireStart& solitaire_start, DealRoute route) {
    MyAquariumHelper::StartPlay();
    PlayScene* play = MySceneManager::GetDefault()->Navigation<PlayScene>(kPlayScene);
    if (!play) {
        mx::log::Error("[Solitaire] the play screen cannot open; back to the hub");
        ReturnHome(false);
        return;
    }
    const SolitaireStart start = solitaire_start;
    // Both callbacks outlive this function and need the route, so they share one constant copy. A
    // shared_ptr also keeps them copyable, as std::function demands.
    auto shared = std::make_shared<const DealRoute>(std::move(route));
    play->StartPlay(
        start, [shared] { if (shared->replay) shared->replay(); },
        [start, shared](SolitaireBoard* board, const SolitaireResult& result) {
            // A result that is not completed is a loss and goes to the rescue offer, which gets
            // its own copy of the route. Nothing is paid or recorded on this path.
            if (!result.level_completed) {
                OfferResurrection(board, start, *shared);
                return;
            }
            LevelCompleted(board, start, result, *shared);
        });
}

void MySolitaireHelper::OfferResurrection(SolitaireBoard* board, const SolitaireStart& start,
                                          std::function<void()> action) {
    OfferResurrection(board, start, NormalRoute(start, std::move(action)));
}

void MySolitaireHelper::OfferResurrection(SolitaireBoard* board, const SolitaireStart& start, DealRoute route) {
    // One rescue offer at a time: a loss reported again while it is up changes nothing.
    static mx::Weak<ResurrectionScene> open;
    // The weak reference empties when the scene is destroyed, so a later loss can bring up a new
    // offer.
    if (open.Get()) return;
    auto* scene = MySceneManager::GetDefault()->Popup<ResurrectionScene>(
        kResurrectionScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (!scene) {
        mx::log::Errorf("[Solitaire] {} cannot be opened; the player stays on the stuck deal", kResurrectionScene);
        return;
    }
    open = scene;
    // The answer may come after a whole video, and the board may be gone by then; the rescue is
    // then skipped.
    mx::Weak<SolitaireBoard> weak(board);
    scene->StartResurrection(board, [weak, start, route = std::move(route)](ResurrectionResult result) {
        // A watched video revives the same board, giving up leads on to the replay offer, and
        // cancelling leaves the player on the stuck board, where another reported loss can bring
        // the offer back.
        switch (result) {
            case ResurrectionResult::WatchVideo:
                if (SolitaireBoard* b = weak.Get()) b->Resurrection();
                break;
            case ResurrectionResult::GiveUp:
                OfferReplay(start, route);
                break;
            case ResurrectionResult::Cancel:
                break;
        }
    });
}

void MySolitaireHelper::OfferReplay(const SolitaireStart& start, std::function<void()> action) {
    OfferReplay(start, NormalRoute(start, std::move(action)));
}

void MySolitaireHelper::OfferReplay(const SolitaireStart& /*start*/, DealRoute route) {
    // A guard of its own, apart from the rescue offer's, because this scene is opened while that
    // one may still be closing. It is shared by all routes, whichever replay_scene they name.
    static mx::Weak<ReplayScene> open;
    if (open.Get()) return;
    auto* scene = MySceneManager::GetDefault()->Popup<ReplayScene>(route.replay_scene, &SceneEffects::ScaleFadeInEffect,
                                                                  {}, {}, 0.8f);
    if (!scene) {
        mx::log::Errorf("[Solitaire] {} cannot be opened; the player stays on the stuck deal", route.replay_scene);
        return;
    }
    open = scene;
    // For an ordinary deal the first callback draws another deal and the second plays this one
    // again.
    scene->StartReplay(route.give_up_cancel, route.replay);
}

// Handles a won deal: it is counted, an older unpaid settlement is cleared, this deal's rewards
// are recorded, and then the ad and the win screen follow. The payment itself waits until
// BackToHub or the next hub entry.
void MySolitaireHelper::LevelCompleted(SolitaireBoard* board, const SolitaireStart& start,
                                       const SolitaireResult& result, const DealRoute& route) {
    MagicHelper::AppendWinNumber();
    StatisticsHelper::LevelCompleted(result);
    FirstWin();
    // The rewards wait in the record from now on, so an interstitial cut short by a kill
    // loses nothing; one still unpaid (a queue cleared before it ran) is paid first.
    if (SettlementPending()) {
        mx::log::Warning("[Solitaire] a won deal's settlement was still unpaid; it is paid now, without its show");
        PaySettlementWithoutEffects();
    }
    LevelCompletedScene::RecordSettlement(start);
    if (route.record_win) route.record_win();
    // The ad can outlast the board, so the callback holds it weakly and checks it before opening
    // the win screen.
    mx::Weak<SolitaireBoard> weak_board(board);
    // Copied out because route is a reference that may no longer exist when the ad ends.
    const bool rate = route.rate;
    MyAdHelper::ShowInterstitialAdWithLoading([weak_board, start, result, rate] {
        SolitaireBoard* b = weak_board.Get();
        if (!b || b->IsPendingDestroy()) {
            // A resume went back to the hub meanwhile, and paid the settlement there.
            mx::log::Info("[Solitaire] the won deal's board has gone; no win screen");
            return;
        }
        OpenLevelCompleted(start, result, rate);
    });
    // Stands outside the ad's callback, so it runs whether or not the win screen ever opens and
    // must not count on that screen.
    if (route.after_win) route.after_win();
}

// Shows the win screen, whose answer is the coin multiple handed to BackToHub.
void MySolitaireHelper::OpenLevelCompleted(const SolitaireStart& start, const SolitaireResult& result, bool rate) {
    auto* scene = MySceneManager::GetDefault()->Navigation<LevelCompletedScene>(LevelCompletedScene::kTemplate,
                                                                              &SceneEffects::ScaleFadeInEffect);
    if (!scene) {
        mx::log::Error("[Solitaire] the win screen cannot open; the rewards are paid at x1");
        // Takes the same way home as a normal win, so the player is not stuck on the finished
        // board. The 1 is the passed multiple; a valid one saved in the record would still come
        // before it.
        BackToHub(start, result, 1, rate);
        return;
    }
    scene->StartLevelCompleted(
        start, result, [start, result, rate](int multiple) { BackToHub(start, result, multiple, rate); }, true);
}

// Goes to the hub and queues the won deal's rewards there, followed by the openers, the optional
// rating step, the wheel and the reward video.
void MySolitaireHelper::BackToHub(const SolitaireStart& start, const SolitaireResult& result, int multiple,
                                  bool rate) {
    // Set before the navigation, so the count is in place by the time the hub opens.
    SaveFishHelper::completed_number = start.save_fish_number;
    MyAquariumHelper::NavigationHomeScene([start, result, multiple, rate](HomeScene* hub) {
        // The queue is emptied before the payment, because AppedLevelComplete appends its shows to
        // it. The half second then comes ahead of the first of them.
        MyStackHelper::ClearStack();
        MyStackHelper::AppendDelayStack(0.5f);
        AppedLevelComplete(start, result, multiple);
        AppendOpenStack();
        ApplicationVersionHelper::OpenApplicationVersion(true);
        if (rate)
            MyStackHelper::AppendStack([] { return MyRateHelper::RateApplication(); }, 0,
                                       "MyRateHelper::RateApplication");
        WheelHelper::AppendWheelStack();
        MyVideoHelper::AppendRewardVideoStack();
        if (hub) MyStackHelper::BanndingScene(hub);
    });
}

// The way home for a deal that was not won: the same openers as BackToHub, but no payment and no
// rating step. A settlement still in the record is left there for the next hub entry through
// EnterHub or the next win.
void MySolitaireHelper::NavigationHomeWithoutRewards() {
    MyAquariumHelper::NavigationHomeScene([](HomeScene* hub) {
        MyStackHelper::ClearStack();
        ApplicationVersionHelper::OpenApplicationVersion(true);
        AppendOpenStack();
        WheelHelper::AppendWheelStack();
        MyVideoHelper::AppendRewardVideoStack();
        if (hub) MyStackHelper::BanndingScene(hub);
    });
}

void MySolitaireHelper::ReturnHome(bool with_interstitial) {
    PauseScene::NavigationHome(with_interstitial);
}

// True while any amount is still owed. The multiple is left out on purpose: without coins it pays
// nothing, and CheckSettlementData clears it when it stands alone.
bool MySolitaireHelper::SettlementPending() {
    const GameData& d = GameData::Get();
    return d.settlement_coin > 0 || d.settlement_experience > 0 || d.settlement_battle_pass_reward_number > 0 ||
           d.settlement_puzzle_reward_number > 0 || d.settlement_lucky_card_reward_coupin_number > 0 ||
           d.settlement_save_fish_number > 0 || d.settlement_treasure_box_star > 0;
}

// Picks the coin multiple, the saved one before the passed one. With kMaxMultiple at least 2,
// saved 2 and passed 1 give 2, saved 0 and passed 2 give 2, and saved 0 and passed 0 give 1. A
// saved value out of range, say -1, gives 1 even if the passed one is valid.
int MySolitaireHelper::SettlementMultiple(int saved, int passed) {
    auto valid = [](int m) { return m >= 1 && m <= LevelCompletedScene::kMaxMultiple; };
    if (valid(saved)) return saved;
    if (saved != 0) {
        mx::log::Warningf("[Solitaire] a saved coin multiple of {} counts as 1", saved);
        return 1;
    }
    return valid(passed) ? passed : 1;
}

void MySolitaireHelper::PayStar() {
    GameData& d = GameData::Get();
    if (d.settlement_treasure_box_star <= 0) return;
    // Emptied before the credit, so a second call returns at the check above. Any positive value
    // pays one star.
    d.settlement_treasure_box_star = 0;
    TreasureBoxHelper::LevelCompleted();
    TreasureBoxHelper::LevelCompletedTutorial();
}

void MySolitaireHelper::PayCoins(int passed_multiple) {
    GameData& d = GameData::Get();
    // Read before the fields are emptied. A multiple saved after a watched video thus survives a
    // kill: CheckSettlementData passes 1, but a saved 2 still pays 100 coins as 100 times 2.
    const int multiple = SettlementMultiple(d.settlement_multiple, passed_multiple);
    const int coins = std::exchange(d.settlement_coin, 0);
    d.settlement_multiple = 0;
    PassLevelHelper::AppendCoinsByStacks(coins, multiple);
}

// Pays a won deal with its shows when the player comes back from the win screen. Star and coins
// come first, then a delay of 1.5 s, then the experience and the events.
void MySolitaireHelper::AppedLevelComplete(const SolitaireStart& /*solitaire_start*/,
                                           const SolitaireResult& /*solitaire_result*/, int multiple) {
    // Everything is paid from the record, never from the deal's description: whichever of
    // this and CheckSettlementData runs first pays, the other finds nothing left.
    GameData& d = GameData::Get();
    PayStar();
    PayCoins(multiple);
    MyStackHelper::AppendDelayStack(1.5f);
    MyExperienceHelper::AppendSettlementExperience();
    // The exchange empties the field before the helper runs, so whatever the helper sets off finds
    // nothing left to pay. The three lines below work the same way.
    MyBattlePassHelper::LevelCompleted(std::exchange(d.settlement_battle_pass_reward_number, 0));
    PuzzleHelper::LevelCompleted(std::exchange(d.settlement_puzzle_reward_number, 0));
    LuckyCardHelper::LevelCompleted(std::exchange(d.settlement_lucky_card_reward_coupin_number, 0));
    SaveFishHelper::LevelCompleted(std::exchange(d.settlement_save_fish_number, 0));
    // Puts the emptied fields into storage, so the next start does not find this settlement again.
    GameData::SaveAtEndOfFrame();
}

// Pays what an interrupted win left in the record; EnterHub calls it on each entry.
void MySolitaireHelper::CheckSettlementData() {
    GameData& d = GameData::Get();
    if (!SettlementPending()) {
        // With nothing owed, a multiple left behind would otherwise be applied to the coins of the
        // next deal.
        d.settlement_multiple = 0;
        return;
    }
    mx::log::Infof("[Solitaire] a won deal's settlement was left unpaid: {} coins, {} experience; paying it",
                   d.settlement_coin, d.settlement_experience);
    PayStar();
    // The answer given on the win screen is lost by now, so 1 is passed and a saved multiple
    // decides if there is one.
    PayCoins(1);
    MyStackHelper::AppendDelayStack(2);
    MyExperienceHelper::AppendSettlementExperience();
    // An event that has ended since keeps nothing of it.
    auto event = [](int& field, bool available, void (*level_completed)(int)) {
        // Emptied before the check, so a closed event's amount is dropped and not kept for its
        // next round: a field of 3 with the event closed becomes 0 and credits nothing.
        const int number = std::exchange(field, 0);
        if (number > 0 && available) level_completed(number);
    };
    event(d.settlement_battle_pass_reward_number, MyBattlePassHelper::Available(), &MyBattlePassHelper::LevelCompleted);
    event(d.settlement_puzzle_reward_number, PuzzleHelper::Available(), &PuzzleHelper::LevelCompleted);
    event(d.settlement_lucky_card_reward_coupin_number, LuckyCardHelper::Available(), &LuckyCardHelper::LevelCompleted);
    // Counted only: the hub's intro step frees a fish whose target this count reaches.
    event(d.settlement_save_fish_number, SaveFishHelper::Available(), &SaveFishHelper::CreditCount);
    MyStackHelper::AppendDelayStack(0.5f);
    GameData::SaveAtEndOfFrame();
}

// Pays an older settlement in the middle of a new win, where no hub is open to show it. It
// therefore uses the crediting calls in place of the queued coin and star shows of PayCoins and
// PayStar.
void MySolitaireHelper::PaySettlementWithoutEffects() {
    GameData& d = GameData::Get();
    // The record alone: no hub step is queued for an old deal's star or pieces.
    if (std::exchange(d.settlement_treasure_box_star, 0) > 0) TreasureBoxHelper::CreditStar();
    const int multiple = SettlementMultiple(d.settlement_multiple, 1);
    // Skipped when no coins are owed. The multiple was read on the line before and is cleared
    // after, so it cannot reach the deal about to be recorded.
    if (const int coins = std::exchange(d.settlement_coin, 0); coins > 0)
        BoosterHelper::RecordBooster(BoosterHelper::kCoins, coins, multiple, true);
    d.settlement_multiple = 0;
    const MyExperienceHelper::Gain gain = MyExperienceHelper::Credit(std::exchange(d.settlement_experience, 0));
    // Experience can bring coins of its own through a level gained; the extra coin call is made
    // only when it did.
    if (gain.level_coins > 0) BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
    MyBattlePassHelper::LevelCompleted(std::exchange(d.settlement_battle_pass_reward_number, 0));
    PuzzleHelper::CreditPieces(std::exchange(d.settlement_puzzle_reward_number, 0));
    LuckyCardHelper::LevelCompleted(std::exchange(d.settlement_lucky_card_reward_coupin_number, 0));
    SaveFishHelper::CreditCount(std::exchange(d.settlement_save_fish_number, 0));
    // Joins with the saves asked for later in the same frame, so the old payment and the new
    // settlement can go to storage together.
    GameData::SaveAtEndOfFrame();
}

// Queues the openers that every way into the hub shares; the daily bonus is called directly and
// comes first.
void MySolitaireHelper::AppendOpenStack() {
    DailyBonusHelper::OpenDailyBonus();
    // The order of this table is the order of the steps in the queue, so moving a row changes
    // which event screen gets its turn first. The text beside each function is the name its step
    // is queued under.
    const std::pair<bool (*)(), const char*> checks[] = {
        {&GashaponHelper::OpenGashapon, "GashaponHelper::OpenGashapon"},
        {&LuckyCardHelper::OpenLuckyCard, "LuckyCardHelper::OpenLuckyCard"},
        {&MyChallengesHelper::OpenChallenges, "MyChallengesHelper::OpenChallenges"},
        {&MyBattlePassHelper::OpenBattlePass, "MyBattlePassHelper::OpenBattlePass"},
        {&PuzzleHelper::OpenPuzzle, "PuzzleHelper::OpenPuzzle"},
        {&EndlessTreasureHelper::OpenEndlessTreasure, "EndlessTreasureHelper::OpenEndlessTreasure"},
        {&SaveFishHelper::OpenSaveFish, "SaveFishHelper::OpenSaveFish"},
    };
    // The checks are queued here, not run, so each decides about opening when its turn comes.
    for (const auto& [check, name] : checks) MyStackHelper::AppendStack(check, 0, name);
    // The shell store's step is added last, and only for a player who holds at least one shell.
    if (BoosterHelper::GetBoosterNumber(BoosterHelper::kShell) > 0) ShellStoreHelper::AppendOpenShellStoreScene();
}

// Puts back the state held in class members, so the next test can start the network routine again
// and runs the unchanged step list. The weak references inside functions are left alone; they
// empty when their nodes are destroyed.
void MySolitaireHelper::ResetForTests() {
    loading_scene_.Reset();
    network_started_ = false;
    startup_steps_hook = nullptr;
}
