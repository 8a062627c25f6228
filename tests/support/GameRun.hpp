#pragma once
// A whole game run in a headless app, as `marivex` starts it: every template type, the
// build's shipped bundles, the scripted phone services (answering at once), and the splash
// on the first frame. A saved record can be seeded before the start; Restart stands for a
// new process on the same data folder. Every static the game keeps between runs is
// forgotten at the start, at each restart and at the end, so runs pass in any order.

#include <functional>
#include <string>
#include <string_view>

#include "app/GameData.hpp"
#include "engine/App.hpp"
#include "platform/Services.hpp"
#include "support/AppHarness.hpp"

class HomeScene;
class LevelCompletedScene;
class PlayScene;
class SolitaireBoard;

namespace mx {
class Node;
}

class GameRun {
public:
    // The returning player of the hub script: won deals, coins and shells (the shell store,
    // the calendar and a battle pass round already shown to them), first win done.
    static std::string ReturningPlayer();

    explicit GameRun(mx::AppOptions options = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    AppHarness& Harness() { return app_; }
    // The scripted services of this run (a fresh set at each start).
    mx::platform::ScriptedServices services;
    // Writes the record (JSON form) into the preference store; call before Start. A record
    // without a lucky card round gets the shipped event's, its tutorial seen, so that the
    // hub opens as it did before for players of 10 wins (a test of the lucky card brings
    // a round of its own, or a null one). The puzzle and the treasure box's tutorial
    // likewise (PuzzleDone); a record without daily bonus fields has taken today's
    // (kDailyBonusSeenTicks) and one without a save-the-fish round has freed its last fish
    // (SaveFishRoundSeen), so neither opens by itself.
    void Seed(const std::string& record_json);
    // The JSON of that round. A record without (or with a null) capsule machine or endless
    // treasure record gets them with their tutorials seen, the treasure's round running to 2030 and
    // opened by itself today (the wall clock's day at the seed).
    static std::string LuckyCardRoundSeen();
    // A puzzle round with every piece shown and every milestone paid, ending in 2098.
    static std::string PuzzleDone();
    static std::string EndlessTreasureRoundSeen();
    // A save-the-fish round whose fish was freed, its window far ahead: no round opens.
    static std::string SaveFishRoundSeen();
    // The midnight of a day far ahead (2098): a record whose daily bonus was taken that day
    // meets no daily popup before then.
    static constexpr long long kDailyBonusSeenTicks = 662065056000000000LL;
    // The splash; the game begins on the next frame.
    void Start();
    // Frames until the hub (or the play screen's board) is on the default layer.
    bool RunUntilHub(double bound_seconds = 30);
    bool RunUntilPlay(double bound_seconds = 30);
    // Frames until the win screen is on the default layer and has opened (takes touches).
    bool RunUntilWin(double bound_seconds = 30);
    HomeScene* Hub() const;
    PlayScene* Play() const;
    SolitaireBoard* Board() const;
    LevelCompletedScene* Win() const;
    // The board's debug win, then frames until the win screen has opened.
    bool WinDeal(double bound_seconds = 40);
    // Taps the win screen's collect button, then frames until the hub.
    bool Collect(double bound_seconds = 10);
    // Frames until the hub has paid a won deal and takes touches again; a level-up screen on
    // the way is closed by its close button once it answers.
    bool SettleOnHub(double bound_seconds = 30);
    // A tap at the node's centre through the raycast; false (and a failure) on a miss.
    bool Tap(std::string_view path);
    // The back key as the player presses it (busy keys hold it off), and one frame.
    void Back();
    // Leaves the dealt deal for the hub as a player does: past the magic-card offer when it
    // is up (a stock tap), then pause and Home, confirming a give-up or streak warning;
    // false (and a failure) when a step is missing.
    bool LeaveDealForHub(double bound_seconds = 10);
    // Quits, forgets the process, starts again on the same folder (fresh services on the
    // same store account: the phone's app store remembers what it sold), and the splash.
    void Restart();
    // The player record as storage holds it now.
    GameData StoredRecord() const;
    // The same after a kill: no quit calls and no quit save. `while_dead` runs between the
    // two processes (to delete the preference store, as a new install does).
    void KillAndRestart(const std::function<void()>& while_dead = {});

    // What a new process starts without; also run by the harness between runs.
    static void ForgetProcess();

private:
    AppHarness app_;
};
