#pragma once
// The game-flow controller. Its start-up half runs the start-up sequence once per process
// behind the loading screen: the shipped bundles, every service and every feature's
// initialiser in a fixed order (one table feeds another's list), the start-up ad, then the
// join: the hub for a player who has won a deal, the first deal for one who has not. A
// waited step is bounded to 10 s of real time (not the ad steps, which end by their own
// rules); one that runs over or throws is logged, stopped and its feature left empty, and
// start-up goes on. Its deal half opens the play screen on a deal and routes the result:
// a won deal's rewards go into the record's settlement fields at once and stay there until
// the hub pays them, each in the frame it credits it (a kill at any point pays the rest at
// the next start, and nothing twice); the win screen sits between.
// A stuck deal offers the rescue. Static; main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/core/SolitaireResult.hpp"
#include "board/core/SolitaireStart.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class DelayBehaviour;
class HomeScene;
class LoadingScene;
class SolitaireBoard;

class MySolitaireHelper {
public:
    static constexpr double kStepBoundSeconds = 10;
    static constexpr std::string_view kLoadingScene = "loading_scene";
    static constexpr std::string_view kHomeScene = "home_scene.prefab";
    static constexpr std::string_view kPlayScene = "play_scene.prefab";
    static constexpr std::string_view kResurrectionScene = "resurrection_scene.prefab";
    static constexpr std::string_view kReplayScene = "replay_default_scene.prefab";
    static constexpr int kDealCoins = 10;
    static constexpr int kDealExperience = 20;

    // One row of the start-up table: a call made at once, then a routine awaited, then a
    // timed pause. The operation names the step in the log.
    struct StartupStep {
        int step = 0;
        std::string operation;
        std::function<void()> call;
        std::function<mx::Routine()> wait;
        bool bounded = true;
        double pause = 0;
    };

    // --- start-up ---
    // The routine the application object runs; action once the loading screen has closed.
    static mx::Routine ApplicationStartWithInitSDK(std::function<void()> action);
    // The table, steps 0 to 33 (34 is the join).
    static std::vector<StartupStep> StartupSteps();
    // Tests edit the table before a run (record, wrap, replace steps).
    static inline std::function<void(std::vector<StartupStep>&)> startup_steps_hook;
    // Loads the aquarium, completes the bar, enters the hub or the first deal, closes the
    // loading screen, then action.
    static void JoinPlayWithLoadingScene(LoadingScene* loading_scene, std::function<void()> action);
    // The join again behind a fresh loading screen (a return after a long absence).
    static void ResumeApplication();
    // The loading screen of the running start-up, or null.
    static LoadingScene* CurrentLoadingScene() { return loading_scene_.Get(); }

    // How a dealt game is routed past the play screen: its replay, what its win records
    // beside the settlement (in the same frame, so one save holds both), whether the hub
    // asks for a rating after it, and the give-up's replay dialog with its two choices.
    struct DealRoute {
        std::function<void()> replay;      // the same deal again
        std::function<void()> record_win;  // the deal's own record of the win
        std::function<void()> after_win;   // runs once, right after the win is recorded
        bool rate = true;
        std::string replay_scene = std::string(kReplayScene);
        std::function<void()> give_up_cancel;  // the replay dialog's other choice
    };

    // --- a deal and its settlement ---
    // A new normal deal with the rewards a win pays; false (logged) when there is nothing
    // to deal. action runs once, right after a win of this deal.
    static bool PlayNormalSoltaireLevel(std::function<void()> action);
    // The play screen on this deal (the first opening and every replay of it).
    static void PlayNormalSoltaireLevel(const SolitaireStart& solitaire_start, std::function<void()> action);
    // The play screen on a deal routed its own way (a daily challenge).
    static void PlayRoutedLevel(const SolitaireStart& solitaire_start, DealRoute route);
    // The hub after a deal left with nothing to pay: its queue's intro steps and offers.
    static void NavigationHomeWithoutRewards();
    // A deal left through the pause button's home: the hub and its queue.
    static void ReturnHome(bool with_interstitial);
    // A won normal deal while the first-win flag is false: the flag, and the background
    // download once per run.
    static void FirstWin();

    // A stuck deal: the rescue offer; a paid rescue moves a card, giving up offers the same
    // deal or a new one, closing leaves the player on the board.
    static void OfferResurrection(SolitaireBoard* board, const SolitaireStart& start,
                                  std::function<void()> action);
    static void OfferResurrection(SolitaireBoard* board, const SolitaireStart& start, DealRoute route);
    static void OfferReplay(const SolitaireStart& start, std::function<void()> action);
    static void OfferReplay(const SolitaireStart& start, DealRoute route);

    // Queues the paying of the won deal's settlement on the hub, from the record: the star,
    // the coins (x the saved multiple, else x multiple), 1.5 s, the experience, the events.
    static void AppedLevelComplete(const SolitaireStart& solitaire_start, const SolitaireResult& solitaire_result,
                                   int multiple);
    // At an arrival at the hub after start-up: pays what an earlier run left in the
    // settlement fields (coins x the saved multiple, or x 1), each once.
    static void CheckSettlementData();
    // The daily bonus, then the events' intro checks and the shell store on the queue.
    static void AppendOpenStack();
    // Any settlement field (the star included) above 0.
    static bool SettlementPending();
    // The multiple the coins are paid with: the saved one when it is 1..6, none saved: the
    // passed one (1..6), else 1.
    static int SettlementMultiple(int saved, int passed);

    // Forgets the run's loading screen, download start and test hooks.
    static void ResetForTests();

private:
    static DelayBehaviour* Host();
    // The win branch: streak, statistics, the settlement into the record, then the
    // interstitial and the win screen.
    static void LevelCompleted(SolitaireBoard* board, const SolitaireStart& start, const SolitaireResult& result,
                               const DealRoute& route);
    static void OpenLevelCompleted(const SolitaireStart& start, const SolitaireResult& result, bool rate);
    static void BackToHub(const SolitaireStart& start, const SolitaireResult& result, int multiple, bool rate);
    static DealRoute NormalRoute(const SolitaireStart& start, std::function<void()> action);
    static void PayStar();
    static void PayCoins(int passed_multiple);
    // A settlement about to be overwritten by a new win goes into the record as it is.
    static void PaySettlementWithoutEffects();
    static void EnterHub(const std::string& string_aquarium);
    static void StartNetworkActivity();

    static inline mx::Weak<LoadingScene> loading_scene_;
    static inline bool network_started_ = false;
};
