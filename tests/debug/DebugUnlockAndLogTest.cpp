// The panel's way in (the run of screen steps within two minutes of a deal's start) and its
// log book (levels, tags, groups, the 2,000 entry cap), without the game around them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/DebugLogBook.hpp"
#include "debug/DebugUnlockHelper.hpp"
#include "engine/Time.hpp"

namespace {

// Puts the unlock helper on a clock the tests set by hand and counts how often the panel opens.
// The helper's state is static, so it is reset before and after each test to keep one run of steps
// from leaking into the next.
class UnlockTest : public ::testing::Test {
protected:
    double now = 1000;
    int opened = 0;
    void SetUp() override {
        DebugUnlockHelper::ResetForTests();
        // The helper reads its time through this source, so assigning to now moves its clock
        // without waiting. Both lambdas capture this, which is why TearDown has to unhook them
        // before the fixture is gone.
        mx::Time::SetRealtimeSource([this] { return now; });
        DebugUnlockHelper::on_unlocked = [this] { ++opened; };
    }
    void TearDown() override {
        mx::Time::SetRealtimeSource(nullptr);
        DebugUnlockHelper::on_unlocked = nullptr;
        DebugUnlockHelper::ResetForTests();
    }
    // Sends a step in by the entry point it belongs to: a deal start opens the time window through
    // StartPlay, and the other steps are matched by name through RemoveStep.
    static void Report(const std::string& step) {
        if (step == "start_play")
            DebugUnlockHelper::StartPlay();
        else
            DebugUnlockHelper::RemoveStep(step);
    }
};

// The steps in the order they must arrive. Two of them stand twice in a row, so each of those has
// to be reported twice before the next one matches.
const std::vector<std::string> kRun = {"start_play",       "start_pause",      "start_setting",
                                       "start_play_sound", "start_play_sound", "start_right_hand",
                                       "start_right_hand", "start_languages"};

// Plays each timed list of steps against a freshly reset helper, then checks the number of
// openings and the disable flag together.
TEST_F(UnlockTest, TheRunOpensThePanelOnlyInsideItsWindowAndAWrongStepEndsIt) {
    struct Step {
        double at;
        std::string step;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int opened;
        // True after a finished run as well as after a wrong step, so only the opened count tells
        // the two apart. It stays false when steps merely came too late.
        bool disabled;
    };
    // Spaces the steps one second apart by their index in kRun: run_from(10) puts start_play at 10
    // and start_languages at 17.
    auto run_from = [](double t0, std::size_t from = 0) {
        std::vector<Step> s;
        for (std::size_t i = from; i < kRun.size(); ++i) s.push_back({t0 + static_cast<double>(i), kRun[i]});
        return s;
    };
    // Appends without sorting, so the cases must list their parts in time order or the clock would
    // run backwards.
    auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Where a full run follows a wrong step, it shows that the helper stays shut: with start_theme
    // at 2, neither the run from 3 nor the one from 20 opens the panel. In the hub case
    // start_pause is expected after start_play, so start_setting at 1 ends it at once.
    const Case cases[] = {
        {"the whole run", run_from(0), 1, true},
        {"steps before any deal start are not looked at",
         join({{0, "start_setting"}, {1, "start_languages"}}, run_from(10)), 1, true},
        {"the last step 120 s after the start still counts",
         [&] {
             auto s = run_from(0);
             s.back().at = 120;
             return s;
         }(),
         1, true},
        {"the last step 121 s after the start is ignored",
         [&] {
             auto s = run_from(0);
             s.back().at = 121;
             return s;
         }(),
         0, false},
        {"a step 121 s after the start is neither matched nor wrong",
         {{0, "start_play"}, {121, "start_pause"}}, 0, false},
        {"a wrong step inside the window ends it for the run",
         join(join({{0, "start_play"}, {1, "start_pause"}, {2, "start_theme"}}, run_from(3)), run_from(20)), 0, true},
        {"a wrong step outside the window does not",
         {{0, "start_play"}, {1, "start_pause"}, {130, "start_theme"}}, 0, false},
        {"a new deal start after a matched prefix is a wrong step",
         join({{0, "start_play"}, {1, "start_pause"}}, run_from(10)), 0, true},
        {"steps after the whole run change nothing",
         join(run_from(0), join({{9, "start_theme"}}, run_from(10))), 1, true},
        {"start_setting from the hub, inside the window, is a wrong step",
         join({{0, "start_play"}, {1, "start_setting"}}, run_from(2)), 0, true},
    };
    for (const Case& c : cases) {
        DebugUnlockHelper::ResetForTests();
        opened = 0;
        for (const Step& s : c.steps) {
            // The clock has to move before the step is reported, since the helper judges the step
            // by the time it reads during the call.
            now = 1000 + s.at;
            Report(s.step);
        }
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(DebugUnlockHelper::debug_disable, c.disabled) << c.name;
    }
}

// Looks at the steps still to come instead of the opening, which shows whether a single step was
// matched at the edge of the window.
TEST_F(UnlockTest, TheWindowIsMeasuredFromTheLastStartToTheSecond) {
    for (const auto& [late, matched] : std::vector<std::pair<double, bool>>{{120, true}, {121, false}}) {
        DebugUnlockHelper::ResetForTests();
        now = 1000;
        DebugUnlockHelper::StartPlay();
        now = 1000 + late;
        DebugUnlockHelper::RemoveStep("start_pause");
        // play_steps holds what remains of the run. Of 8 steps, start_play takes one, and
        // start_pause at 120 s takes another and leaves 6. At 121 s it is ignored and 7 remain.
        EXPECT_EQ(DebugUnlockHelper::play_steps().size(), matched ? kRun.size() - 2 : kRun.size() - 1) << late;
        EXPECT_FALSE(DebugUnlockHelper::debug_disable) << late;
    }
}

// --- the log book ------------------------------------------------------------------------

mx::log::Line Line(mx::log::Level level, std::string text) {
    // Counts on across all tests in the process, so sequence numbers never repeat, but no test can
    // expect its first line to have number 1.
    static std::uint64_t seq = 0;
    mx::log::Line l;
    l.seq = ++seq;
    l.level = level;
    l.text = std::move(text);
    return l;
}

// Flattens the filtered view into its texts in list order, so that a whole view can be compared at
// once.
std::vector<std::string> Shown(const DebugLogBook& book) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < book.ShownCount(); ++i) out.push_back(book.Shown(i)->condition);
    return out;
}

using L = mx::log::Level;
const mx::DateTime kNine = mx::DateTime::FromCivil(2024, 3, 9, 9, 0);

TEST(DebugLogBookTest, LevelsStartAtWarningsAndTheTwoTextFiltersReplaceEachOther) {
    DebugLogBook book;
    book.Capture(Line(L::Info, "[Assetbundle] loaded"), kNine);
    book.Capture(Line(L::Warning, "[Ads] slow"), kNine);
    book.Capture(Line(L::Error, "[Assetbundle] broken"), kNine);
    EXPECT_EQ(Shown(book), (std::vector<std::string>{"[Ads] slow", "[Assetbundle] broken"}));
    // The level is a lower bound: 2 leaves errors only, and 0 lets info lines through again. Lines
    // hidden until now reappear, so the filter works on the view and not on what is stored.
    book.SetLevel(2);
    EXPECT_EQ(Shown(book), (std::vector<std::string>{"[Assetbundle] broken"}));
    book.SetLevel(0);
    EXPECT_EQ(book.ShownCount(), 3u);
    book.SetFilter("slow");  // typed
    EXPECT_EQ(Shown(book), (std::vector<std::string>{"[Ads] slow"}));
    // Were the two filters combined, nothing would be shown here, since no line holds both texts.
    book.SetFilter("[Assetbundle]");  // the tag list replaces the typed text
    EXPECT_EQ(Shown(book), (std::vector<std::string>{"[Assetbundle] loaded", "[Assetbundle] broken"}));
    book.SetFilter("");
    book.Capture(Line(L::Error, std::string(DebugLogBook::kFontNoise)), kNine);
    // Size counts stored entries whether shown or not, so a count of 3 means the line was dropped
    // on capture and not just filtered out.
    EXPECT_EQ(book.Size(), 3u) << "the font line is never listed";
}

// A later line of the same group overwrites the text of the existing entry, while its time, level
// and place in the list stay those of the first line.
TEST(DebugLogBookTest, AGroupPrefixKeepsOneEntryWithItsFirstTimeAndKind) {
    DebugLogBook book;
    book.SetLevel(0);
    book.Capture(Line(L::Warning, "<group=dl>10 %"), kNine);
    book.Capture(Line(L::Info, "<group=dl>90 %"), kNine.AddMinutes(5));
    book.Capture(Line(L::Info, "<group=no close"), kNine);
    book.Capture(Line(L::Info, "<group=other close"), kNine);
    book.Capture(Line(L::Info, "plain"), kNine);
    book.Capture(Line(L::Info, "plain"), kNine);
    // Six lines make four entries: the two dl lines share one, the two unclosed prefixes share
    // one, and the two plain lines stay apart because ungrouped lines are not merged even when
    // equal.
    ASSERT_EQ(book.Size(), 4u);
    const auto* dl = book.Shown(0);
    EXPECT_EQ(dl->condition, "90 %");
    EXPECT_EQ(dl->type, L::Warning);
    EXPECT_EQ(dl->now, kNine);
    EXPECT_EQ(dl->group, "<group=dl>");
    const auto* open = book.Shown(1);
    EXPECT_EQ(open->group, "");
    EXPECT_EQ(open->condition, "<group=other close") << "no '>': the empty group, the text whole, one entry";
    EXPECT_EQ(book.Shown(2)->condition, "plain");
    EXPECT_EQ(book.Shown(3)->condition, "plain");
}

TEST(DebugLogBookTest, PastTwoThousandEntriesTheOldestGoAndTheShownListFollows) {
    DebugLogBook book;
    // Odd numbers are warnings and even ones info, so the default level shows half. Of 0 to 2099
    // the first 100 are pushed out, leaving 100 to 2099 stored and the 1000 odd ones from 101 to
    // 2099 shown.
    for (int i = 0; i < 2100; ++i) book.Capture(Line(i % 2 ? L::Warning : L::Info, std::to_string(i)), kNine);
    EXPECT_EQ(book.Size(), DebugLogBook::kMaxEntries);
    EXPECT_EQ(book.ShownCount(), 1000u);
    EXPECT_EQ(book.Shown(0)->condition, "101");
    EXPECT_EQ(book.Shown(999)->condition, "2099");
    // One past the last shown index gives null, so a caller can probe the end without reading out
    // of range.
    EXPECT_EQ(book.Shown(1000), nullptr);
    book.Clear();
    EXPECT_EQ(book.ShownCount(), 0u);
}

}  // namespace
