/*
 * Exercises a runner that turns a text script into commands and plays them against a live app. Two
 * tests stop at Parse, where a bad line must fail with its number and text; the others play
 * scripts through a fixture holding a small scene. Extra command words have to be registered
 * before Parse, and Parse has to succeed before Run. Run gives 0 when the script ends or quits, 1
 * when a command fails and 2 when a leading file command is refused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "UiTestScene.hpp"
#include "engine/Component.hpp"
#include "engine/DateTime.hpp"
#include "engine/ScriptRunner.hpp"
#include "engine/Time.hpp"
#include "engine/WallClock.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiComponents.hpp"
#include "support/AppHarness.hpp"

using namespace mx;

namespace {

struct BadLine {
    const char* script;
    const char* message;  // the whole first line of the error
};

TEST(ScriptRunnerTest, AnUnreadableLineIsRefusedNamingItsLine) {
    const BadLine cases[] = {
        {"dance", "marivex: script line 1: dance: unknown command"},
        {"# fine\n\nwait soon", "marivex: script line 3: wait soon: expected seconds, 0 or more"},
        {"wait -1", "marivex: script line 1: wait -1: expected seconds, 0 or more"},
        {"tap", "marivex: script line 1: tap: expected a node path"},
        {"wait-until", "marivex: script line 1: wait-until: expected a node path"},
        {"back now", "marivex: script line 1: back now: takes nothing after it"},
        {"away", "marivex: script line 1: away: expected seconds, 0 or more"},
        {"screenshot", "marivex: script line 1: screenshot: expected a file"},
        {"record a.json\nwait 1\nrecord b.json",
         "marivex: script line 3: record b.json: record comes before every other command"},
        {"clock 2024-03-09", "marivex: script line 1: clock 2024-03-09: expected a date and time, YYYY-MM-DD HH:MM[:SS]"},
        {"wait 1\nclock 2024-03-09 10:00",
         "marivex: script line 2: clock 2024-03-09 10:00: clock comes before every other command"},
    };
    for (const auto& c : cases) {
        ScriptRunner runner;
        std::string error;
        EXPECT_FALSE(runner.Parse(c.script, error)) << c.script;
        EXPECT_EQ(error, c.message);
        // A refused script leaves no commands behind, not even the good lines before the bad one,
        // such as the wait ahead of the late clock.
        EXPECT_TRUE(runner.Commands().empty());
    }
}

TEST(ScriptRunnerTest, ReadsPathsSecondsAndExpectedTexts) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(
        runner.Parse("record r.json\n  # a comment\nwait-until a/b(Clone)/c 2.5\nwait-until UI Camera\n"
                     "expect a/label = Win 2 more deals\nexpect a/empty =\nscreenshot x.png\r\n",
                     error))
        << error;
    const auto& c = runner.Commands();
    // Seven lines give six commands, since the comment yields none.
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].kind, ScriptRunner::Kind::Record);
    EXPECT_EQ(c[1].line, 3);
    EXPECT_EQ(c[1].path, "a/b(Clone)/c");
    EXPECT_DOUBLE_EQ(c[1].seconds, 2.5);
    EXPECT_EQ(c[2].path, "UI Camera");  // a space in a name, no seconds
    EXPECT_DOUBLE_EQ(c[2].seconds, ScriptRunner::kDefaultWaitUntil);
    EXPECT_EQ(c[3].path, "a/label");
    EXPECT_EQ(c[3].expected, "Win 2 more deals");
    // An empty text after the equals sign is still something to compare with. The flag tells this
    // case from an expect without an equals sign, where the text would be empty as well.
    EXPECT_TRUE(c[4].has_expected);
    EXPECT_EQ(c[4].expected, "");
    EXPECT_TRUE(runner.NeedsDrawing());
}

// A screen with a button that counts its taps, a label and a node that shows up later.
class ScriptRun : public ::testing::Test {
protected:
    // The UI components are registered and the event system is switched on before the scene is
    // built, so that taps can reach the button and raise clicks.
    ScriptRun() {
        RegisterUiComponents();
        EventSystem::SetEnabled(true);
        canvas = uitest::MakeCanvas("screen", 0);
        uitest::MakeButton(canvas, "ok", {0, 0}, {300, 200}, &clicks);
        Node* text = Node::Create("title", canvas);
        text->position = {0, 500, 0};
        text->AddComponent<Label>()->SetText("Quit the game?");
        late = Node::Create("late", canvas);
        // The node is in the tree but inactive, so a script can find it by path and then fail on
        // its state. That gives a different message from a path that leads nowhere.
        late->SetActive(false);
    }

    // Plays one script on a fresh runner and returns its exit code. The game's words go in before
    // Parse, which rejects words it does not know, and the record hook goes in before Run, which
    // calls it. A script that does not parse fails the test, but Run is still called.
    int Run(const std::string& script) {
        ScriptRunner runner;
        for (const auto& [word, command] : game_commands) runner.AddCommand(word, command);
        std::string error;
        EXPECT_TRUE(runner.Parse(script, error)) << error;
        runner.SetRecordHook([this](const std::filesystem::path& file, std::string& why) {
            seeded = file.string();
            // The reason is filled in even when the record is accepted, so the runner must go by
            // the return value and print it only after false.
            why = "the data folder already holds a saved record";
            return refuse_record ? false : true;
        });
        return runner.Run(h.App(), out, err);
    }

    // One app serves all the scripts a test runs, so the scene, the taps counted and the time
    // passed carry over from one Run to the next.
    AppHarness h;
    Node* canvas = nullptr;
    Node* late = nullptr;
    int clicks = 0;
    bool refuse_record = false;
    std::vector<std::pair<std::string, ScriptRunner::GameCommand>> game_commands;
    std::string seeded;
    // Run does not empty these. A test that compares err exactly after several scripts must clear
    // it between them or rely on the earlier ones having written nothing.
    std::ostringstream out, err;
};

TEST_F(ScriptRun, TapsExpectsAndWaitsRunToTheEnd) {
    h.Frames(1);
    // expect-not passes for a node that is inactive and also for one that does not exist.
    EXPECT_EQ(
        Run("tap screen/ok\ntap screen/ok\nexpect screen/title = Quit the game?\nexpect-not screen/late\n"
            "expect-not screen/nothing\nwait 0.5\n"),
        0)
        << err.str();
    EXPECT_EQ(clicks, 2);
    EXPECT_GE(Time::GameTime(), 0.5);
    EXPECT_TRUE(err.str().empty());
}

// These scripts all parse; the faults show only when the line is carried out against the scene,
// which ends the run with 1.
TEST_F(ScriptRun, AFailedCommandNamesItsLineAndEndsWithOne) {
    h.Frames(1);
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 0\ntap screen/missing\n",
         "marivex: script line 2: tap screen/missing: no node screen/missing\n"},
        {"tap screen/late\n", "marivex: script line 1: tap screen/late: screen/late is not active\n"},
        {"expect screen/title = Yes\n",
         "marivex: script line 1: expect screen/title = Yes: screen/title reads \"Quit the game?\", not "
         "\"Yes\"\n"},
        {"expect screen/ok = x\n", "marivex: script line 1: expect screen/ok = x: screen/ok has no label\n"},
        {"expect-not screen/ok\n", "marivex: script line 1: expect-not screen/ok: screen/ok is active\n"},
        {"wait-until screen/late 0.5\n",
         "marivex: script line 1: wait-until screen/late 0.5: screen/late is not active within 0.5 s\n"},
    };
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_EQ(err.str(), c.message);
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRun, WaitUntilGoesOnOnceTheNodeShowsAndQuitEndsEarly) {
    h.Frames(1);
    struct Shower : Component {
        Node* target = nullptr;
        int frames = 0;
        void Update() override {
            // The node appears on the 30th update, which must come before the 5 second limit of
            // the wait.
            if (++frames == 30) target->SetActive(true);
        }
    };
    Node::Create("shower")->AddComponent<Shower>()->target = late;
    // Paths are looked up when a command runs, not when it is parsed. The last tap would therefore
    // end the script with 1 if quit did not stop it first.
    EXPECT_EQ(Run("wait-until screen/late 5\nquit\ntap screen/missing\n"), 0) << err.str();
    EXPECT_TRUE(late->ActiveInHierarchy());
}

TEST_F(ScriptRun, RecordsAreSeededFirstAndARefusalEndsWithTwo) {
    EXPECT_EQ(Run("record player.json\nwait 0\n"), 0);
    EXPECT_EQ(seeded, "player.json");
    refuse_record = true;
    // The refusal stops the script before its tap. As err then holds this one message and nothing
    // else, the accepted record before it printed nothing.
    EXPECT_EQ(Run("record player.json\ntap screen/ok\n"), 2);
    EXPECT_EQ(err.str(),
              "marivex: script line 1: record player.json: the data folder already holds a saved record\n");
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRun, AwayRaisesPauseAndMovesRealTimeAndTheWallClock) {
    struct Watcher : Component {
        std::string calls;
        void OnApplicationPause(bool paused) override { calls += paused ? "pause " : "resume "; }
        void OnApplicationFocus(bool focused) override { calls += focused ? "focus " : "blur "; }
    };
    auto* watcher = Node::Create("watcher")->AddComponent<Watcher>();
    h.Frames(1);
    const double real = Time::RealtimeSinceStartup();
    const DateTime wall = WallClock::LocalNow();
    EXPECT_EQ(Run("away 3600\n"), 0);
    // The calls nest: focus goes before the pause and comes back after the resume.
    EXPECT_EQ(watcher->calls, "blur pause resume focus ");
    EXPECT_GE(Time::RealtimeSinceStartup() - real, 3600);
    // Real time has only a lower bound, while the wall clock has to land within a second of one
    // full hour.
    EXPECT_NEAR((WallClock::LocalNow() - wall).TotalSeconds(), 3600, 1);
    // The wall clock is reached through static calls and is not part of the fixture, so its source
    // is emptied here rather than left for the next test.
    WallClock::SetSource({});
}

TEST_F(ScriptRun, ALeadingClockLineStartsTheWallClockThereAndItRunsOn) {
    h.Frames(1);
    EXPECT_EQ(Run("clock 2024-03-09 10:00\nwait 2\n"), 0) << err.str();
    // With no seconds given the start is 10:00:00, so after the 2 second wait the clock has to
    // read at least 10:00:02 and less than 10:00:03.
    const TimeSpan since = WallClock::LocalNow() - DateTime::FromCivil(2024, 3, 9, 10, 0);
    EXPECT_GE(since.TotalSeconds(), 2);
    EXPECT_LT(since.TotalSeconds(), 3);
    WallClock::SetSource({});
}

TEST_F(ScriptRun, TheGamesOwnCommandsRunInTheirPlaceAndNameWhatIsMissing) {
    h.Frames(1);
    int won = 0;
    // A game command returns an empty string for success and otherwise the reason it failed. This
    // one succeeds once, so the second script below stops at its first line and its tap is not
    // made.
    game_commands = {{"win-deal", [&] { return ++won == 1 ? std::string() : std::string("no deal in play"); }}};
    EXPECT_EQ(Run("tap screen/ok\nwin-deal\nexpect screen/title\n"), 0) << err.str();
    EXPECT_EQ(won, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Run("win-deal\ntap screen/ok\n"), 1);
    EXPECT_EQ(err.str(), "marivex: script line 1: win-deal: no deal in play\n");
    EXPECT_EQ(clicks, 1);

    ScriptRunner runner;
    runner.AddCommand("win-deal", [] { return std::string(); });
    std::string error;
    EXPECT_FALSE(runner.Parse("win-deal now", error));
    EXPECT_EQ(error, "marivex: script line 1: win-deal now: takes nothing after it");
    EXPECT_FALSE(ScriptRunner().Parse("win-deal", error));  // a runner the game added nothing to
    EXPECT_EQ(error, "marivex: script line 1: win-deal: unknown command");
}

TEST_F(ScriptRun, CommandsWithArgumentsAndLeadingOnesTakeTheRestOfTheLine) {
    h.Frames(1);
    std::vector<std::string> typed, seeded_files;
    ScriptRunner runner;
    // The handler gets the whole rest of the line as one piece, spaces included. It is a view, so
    // the text is copied to keep it beyond the call.
    runner.AddCommandWithArgs("type", [&](std::string_view args) {
        typed.emplace_back(args);
        return std::string();
    });
    runner.AddLeadingCommand("services", [&](const std::filesystem::path& file, std::string& why) {
        seeded_files.push_back(file.string());
        why = "cannot read " + file.string();
        return file != "bad.json";
    });
    std::string error;
    // Leading commands may follow one another: services does not stop record from being accepted
    // on the next line.
    ASSERT_TRUE(runner.Parse("services ads.json\nrecord player.json\ntype a/field Hello there\n", error)) << error;
    runner.SetRecordHook([](const std::filesystem::path&, std::string&) { return true; });
    EXPECT_EQ(runner.Run(h.App(), out, err), 0) << err.str();
    EXPECT_EQ(seeded_files, std::vector<std::string>{"ads.json"});
    EXPECT_EQ(typed, std::vector<std::string>{"a/field Hello there"});

    // The runner keeps its registered words, so the same one can parse further scripts.
    EXPECT_FALSE(runner.Parse("wait 1\nservices ads.json\n", error));
    EXPECT_EQ(error, "marivex: script line 2: services ads.json: services comes before every other command");
    EXPECT_FALSE(runner.Parse("type\n", error));
    EXPECT_EQ(error, "marivex: script line 1: type: expected what it works on");
    ASSERT_TRUE(runner.Parse("services bad.json\ntype x y\n", error));
    EXPECT_EQ(runner.Run(h.App(), out, err), 2);
    // This is still the single entry from the first script, because the refused services line
    // ended the second one before its type command.
    EXPECT_EQ(typed.size(), 1u);
}

TEST_F(ScriptRun, DumpPrintsTheTreeWithBothActiveFlags) {
    h.Frames(1);
    EXPECT_EQ(Run("dump\n"), 0);
    const std::string tree = out.str();
    // Each level is indented by two spaces. The children are searched for with the newline in
    // front so that their indent must be exact; the root's line is matched without one, as it may
    // open the output.
    EXPECT_NE(tree.find("screen  self:on hierarchy:on\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\n  ok  self:on hierarchy:on\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\n  late  self:off hierarchy:off\n"), std::string::npos) << tree;
}

}  // namespace
