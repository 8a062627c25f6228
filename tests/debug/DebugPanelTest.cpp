// The developer panel over a whole game: made once with its views and back key, its log
// viewer live, and its controls acting on the hub, on a deal and on the record.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "app/GameData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "board/core/Game.hpp"
#include "board/core/SolitaireStart.hpp"
#include "board/view/RobotPlayer.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "debug/DebugHelper.hpp"
#include "debug/DebugUnlockHelper.hpp"
#include "engine/Clipboard.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ListView.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/PlayerPrefsHelper.hpp"
#include "framework/Serializer.hpp"
#include "screens/BoosterHelper.hpp"
#include "services/MyRateHelper.hpp"
#include "support/GameRun.hpp"

namespace {

// Plays a whole game up to the hub, then works the developer panel through its own nodes: SetUp
// opens the panel, the helpers find a control by path and invoke its button, and the tests read
// the result from outside the panel, in the stored record, the coin count, the clipboard and the
// log. A press is always followed by frames, since effects may land a frame later. `panel` is
// taken once in SetUp, so a test that restarts the game fetches it again.
class DebugPanelTest : public ::testing::Test {
protected:
    GameRun run;
    DebugHelper* panel = nullptr;

    void SetUp() override {
        // The clock, the stored version and the player's record are all in place before Start(),
        // so the game comes up on them instead of seeing them change underneath it.
        run.Harness().SetWallClock(mx::DateTime::FromCivil(2024, 3, 9, 10, 0));
        mx::PreferenceStore::Current()->SetString(MyRateHelper::kVersionKey, "1.0");
        mx::PreferenceStore::Current()->Save();
        run.Seed(GameRun::ReturningPlayer());
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(2);
        DebugHelper::Initialized();
        // The panel may not exist yet when Initialized() returns, so this waits up to ten seconds.
        // The result is not looked at here; a timeout shows as the null check below.
        run.Harness().RunUntil([] { return DebugHelper::debug_helper() != nullptr; }, 10);
        panel = DebugHelper::debug_helper();
        ASSERT_NE(panel, nullptr);
        run.Harness().Frames(2);
    }

    // Paths are relative to the panel's node. Inactive nodes are found too, which the tests need
    // for closed views and folded groups; a missing path gives null.
    mx::Node* At(std::string_view path) const { return panel->node()->Find(path); }
    std::string Control(std::string_view group, std::string_view name) const {
        return DebugHelper::ControlPath(group, name);
    }
    // Invokes the click directly, with no pointer or raycast, so a button in a folded group can be
    // pressed without unfolding it. The path must name the node that carries the Button. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void Press(const std::string& path) {
        mx::Node* n = At(path);
        ASSERT_NE(n, nullptr) << path;
        n->GetComponent<mx::Button>()->onClick.Invoke();
        run.Harness().Frames(2);
    }
    // For controls with one value, whose field and button are the children "Input" and "Button". A
    // control with several inputs, such as FishNumber, has to fill them itself.
    void Type(const std::string& control, const std::string& text) {
        mx::Node* n = At(control + "/Input");
        ASSERT_NE(n, nullptr) << control;
        n->GetComponent<mx::InputField>()->SetText(text);
        Press(control + "/Button");
    }
    // Reads what is in the preference store, not GameData in memory, so callers run FlushData()
    // first; without it a change still in memory would go unseen.
    static std::string StoredJson() { return PlayerPrefsHelper::GetString(GameData::kPreferenceKey); }
    static int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
    // No line since `seq` says a control is a stand-in.
    static bool PlaceholderSince(std::uint64_t seq) {
        for (const auto& l : mx::log::ReadSince(seq))
            if (l.text.find("[Placeholder]") != std::string::npos) return true;
        return false;
    }
    // Counts over all recent lines, not from a mark. Compare it with a count taken beforehand,
    // unless the text searched for can come from one place only.
    static int CountWarnings(std::string_view text) {
        int n = 0;
        for (const auto& l : mx::log::Recent())
            if (l.level == mx::log::Level::Warning && l.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(DebugPanelTest, OnePanelAboveTheScreensWithEveryControlNodeBound) {
    DebugHelper::Initialized();
    run.Harness().Frames(3);
    EXPECT_EQ(DebugHelper::debug_helper(), panel) << "made once per process";
    EXPECT_TRUE(DebugHelper::DebugVisable());
    EXPECT_FALSE(At("LogView")->ActiveSelf());
    EXPECT_FALSE(At("SettingView")->ActiveSelf());
    // Every group starts folded; every control in it is bound.
    mx::Node* content = At(DebugHelper::kContent);
    ASSERT_NE(content, nullptr);
    // The walk goes from nodes to bindings: a control added to the panel without a binding fails
    // here, while a binding whose node is gone would not be noticed by this loop.
    const auto& bound = panel->BoundPaths();
    int controls = 0;
    for (std::size_t g = 0; g < content->ChildCount(); ++g) {
        mx::Node* group = content->GetChild(g);
        mx::Node* layouts = group->Find("group_layouts");
        ASSERT_NE(layouts, nullptr);
        EXPECT_FALSE(layouts->ActiveSelf()) << group->name;
        for (std::size_t c = 0; c < layouts->ChildCount(); ++c) {
            mx::Node* control = layouts->GetChild(c);
            // `true` includes inactive buttons, without which the folded groups would yield
            // nothing. Children with no button are not controls, and the nested "group_layouts" is
            // the container for the saved deals' buttons.
            if (!control->GetComponentInChildren<mx::Button>(true) || control->name == "group_layouts") continue;
            const std::string path = std::string(DebugHelper::kContent) + "/" + group->name + "/group_layouts/" +
                                     control->name;
            ++controls;
            EXPECT_NE(std::find(bound.begin(), bound.end(), path), bound.end()) << path << " is not bound";
        }
    }
    // Keeps the loop honest: with empty groups it would check nothing and still pass.
    EXPECT_GT(controls, 40);
}

TEST_F(DebugPanelTest, TheBackKeyClosesDetailThenListThenSettingsThenReachesTheGame) {
    Press("LogButton");
    Press("SettingButton");
    // Opened directly, as no log row has been clicked that would open it.
    At("LogDetailView")->SetActive(true);
    int game_backs = 0;
    // A handler outside the panel that counts the back presses the panel lets through. It stays at
    // 0 for the first three presses, one per open view, and gets the fourth.
    auto handle = EscapeInputHelper::Append([&] {
        ++game_backs;
        return true;
    }, 0);
    for (const char* view : {"LogDetailView", "LogView", "SettingView"}) {
        EscapeInputHelper::EscapeKeyDown();
        EXPECT_FALSE(At(view)->ActiveSelf()) << view;
        EXPECT_EQ(game_backs, 0) << view;
    }
    EscapeInputHelper::EscapeKeyDown();
    EXPECT_EQ(game_backs, 1);
    // The lambda holds `game_backs` by reference, so it must not outlive this test's stack frame.
    EscapeInputHelper::Remove(handle);
}

TEST_F(DebugPanelTest, TheViewerListsNewLinesInTheirColoursWorkersIncludedAndSurvivesOverflow) {
    Press("LogButton");
    mx::log::Warning("[Test] a warning");
    mx::log::Error("[Test] an error");
    // Joined at once, so the worker's line is logged before the next frames run and is the newest
    // one, which the last-row check below depends on.
    std::thread([] { mx::log::Warning("[Test] from a worker"); }).join();
    run.Harness().Frames(2);
    DebugLogBook& book = panel->Book();
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < book.ShownCount(); ++i) texts.push_back(book.Shown(i)->condition);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[Test] from a worker"), texts.end());
    auto* list = At("LogView")->GetComponent<mx::ListView>();
    EXPECT_EQ(list->Count(), static_cast<int>(book.ShownCount()));
    // A row exists only while it is in sight, so a null here means the list did not scroll to its
    // end.
    const mx::Node* last = list->RowAt(list->Count() - 1);
    ASSERT_NE(last, nullptr) << "a list shown at its end follows new lines";
    // The colour tags belong to the row's label alone; the book compared above holds the plain
    // text.
    EXPECT_NE(last->GetComponentInChildren<mx::Label>()->GetText().find("<color=yellow>[Test] from a worker</color>"),
              std::string::npos);
    // Its detail shows the whole text, and copy puts it on the clipboard.
    last->GetComponent<mx::Button>()->onClick.Invoke();
    EXPECT_TRUE(At("LogDetailView")->ActiveSelf());
    Press("LogDetailView/Viewport/Content/Buttons/CopyButton");
    EXPECT_NE(mx::Clipboard::GetText().value_or("").find("[Test] from a worker"), std::string::npos);

    // More lines than the ring holds in one frame: the newest 2,000 stay, none twice.
    for (int i = 0; i < 2500; ++i) mx::log::Error(fmt::format("[Flood] {}", i));
    run.Harness().Frames(2);
    // 2,500 lines go into 2,000 places, so at least floods 0 to 499 and the earlier lines have to
    // drop out, and the last one shown is number 2499.
    EXPECT_EQ(book.Size(), DebugLogBook::kMaxEntries);
    EXPECT_EQ(book.Shown(book.ShownCount() - 1)->condition, "[Flood] 2499");
    EXPECT_EQ(list->Count(), static_cast<int>(book.ShownCount()));
    EXPECT_LE(list->RowCount(), 20) << "only rows in sight exist";
}

TEST_F(DebugPanelTest, CopyThenUpdateRestoresTheSameBytesAndClearKeepsTheReplacedRecord) {
    const std::uint64_t seq = mx::log::LastSeq();
    Press(Control("group_002", "CopyGameData"));
    const std::string copied = mx::Clipboard::GetText().value_or("");
    ASSERT_FALSE(copied.empty());
    // Flushed only after the copy was taken: equal text shows that the copy already had the very
    // bytes a flush writes.
    GameData::Get().FlushData();
    const std::string stored = StoredJson();
    ASSERT_EQ(copied, stored);

    Press(Control("group_002", "ClearGameData"));
    // Clearing restarts the game with no record, and a new player goes straight into a deal
    // instead of to the hub.
    ASSERT_TRUE(run.RunUntilPlay(40)) << "a new player's first deal";
    std::string kept_key;
    for (const auto& l : mx::log::Recent())
        if (auto at = l.text.find("kept as "); at != std::string::npos) kept_key = l.text.substr(at + 8);
    ASSERT_FALSE(kept_key.empty());
    EXPECT_TRUE(kept_key.starts_with("marivexing_game_data.replaced."));
    EXPECT_EQ(PlayerPrefsHelper::GetString(kept_key), stored) << "the kept copy reads back as it was";

    mx::Clipboard::SetText(copied);
    // The game has restarted since SetUp, so the panel is looked up again before it is pressed.
    panel = DebugHelper::debug_helper();
    Press(Control("group_002", "UpdateGameData"));
    // The restored record is a returning player's, so this restart ends on the hub.
    ASSERT_TRUE(run.RunUntilHub(40));
    GameData::Get().FlushData();
    EXPECT_EQ(StoredJson(), stored);
    EXPECT_FALSE(PlaceholderSince(seq));
}

TEST_F(DebugPanelTest, RefusedInputsLeaveTheRecordAsItWasWithOneWarningEach) {
    struct Case {
        const char* group;
        const char* control;
        const char* text;
    };
    // Two kinds of bad input: text that is not a whole number, and numbers outside the control's
    // range. "5x" matters because a parser that stops at the first bad character would take it as
    // 5.
    const Case cases[] = {
        {"group_001", "PlayerLevel", "-1"},  {"group_001", "PlayerLevel", "ten"},
        {"group_005", "LevelExp", "0"},      {"group_004", "Day", "40000"},
        {"group_005", "booster_coins", "5x"}, {"group_002", "ChallengesNumber", "367"},
    };
    GameData::Get().FlushData();
    const std::string before = StoredJson();
    const std::uint64_t seq = mx::log::LastSeq();
    for (const Case& c : cases) {
        // PlayerLevel comes up twice, so the count is taken anew for each case: the second refusal
        // has to add one to the first, not bring the total to one.
        const int warnings = CountWarnings(std::string("[Debug] ") + c.control);
        Type(Control(c.group, c.control), c.text);
        run.Harness().Frames(2);
        EXPECT_EQ(CountWarnings(std::string("[Debug] ") + c.control), warnings + 1) << c.control << " " << c.text;
        GameData::Get().FlushData();
        EXPECT_EQ(StoredJson(), before) << c.control << " " << c.text;
    }
    // An empty or unreadable clipboard changes nothing either.
    for (const char* text : {"", "not a record", "[1,2]"}) {
        mx::Clipboard::SetText(text);
        Press(Control("group_002", "UpdateGameData"));
        GameData::Get().FlushData();
        EXPECT_EQ(StoredJson(), before) << text;
        EXPECT_NE(run.Hub(), nullptr) << "no restart";
    }
    EXPECT_FALSE(PlaceholderSince(seq));
}

TEST_F(DebugPanelTest, CoinsWorkAnywhereHubControlsOnlyOnTheHubAndTheDealControlsOnlyInADeal) {
    const int coins = Coins();
    Type(Control("group_005", "booster_coins"), "500");
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_TRUE(mx::log::RecentContains("[Debug] booster_coins"));
    Type(Control("group_005", "booster_coins"), "-999999");
    EXPECT_EQ(Coins(), 0) << "never below 0";

    Press(Control("group_001", "LevelCompleted"));
    EXPECT_EQ(run.Board(), nullptr);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/play_button"));
    ASSERT_TRUE(run.RunUntilPlay());
    // An open play screen is not enough; the board must also be ready for input before a deal
    // control can act.
    run.Harness().RunUntil([this] { return run.Board() && run.Board()->Available(); }, 20);
    Type(Control("group_005", "booster_coins"), "25");
    // Exactly 25, because the large negative amount above left the balance at 0.
    EXPECT_EQ(Coins(), 25) << "coins during a deal";
    const int level_exp = GameData::Get().remain_level_exp;
    Type(Control("group_005", "LevelExp"), "50");
    EXPECT_EQ(GameData::Get().remain_level_exp, level_exp) << "a hub control in a deal does nothing";
    Press(Control("group_001", "LevelCompleted"));
    EXPECT_TRUE(run.RunUntilWin());
}

TEST_F(DebugPanelTest, FishNumberSetsACountOfThisAquariumsFishOnly) {
    const std::string base = Control("group_002", "FishNumber");
    // Both fields are filled before the press, and the button sits on the control node itself, so
    // Type() does not fit here.
    auto set = [&](const std::string& fish, const std::string& count) {
        At(base + "/Input_string_fish")->GetComponent<mx::InputField>()->SetText(fish);
        At(base + "/Input_fish_count")->GetComponent<mx::InputField>()->SetText(count);
        Press(base);
    };
    const auto fishes = MyAquariumHelper::GetFishConfigInAquarium();
    ASSERT_FALSE(fishes.empty());
    const std::string id = fishes.front().string_fish;
    set(id, "4");
    AquariumData& a = MyAquariumHelper::GetAquariumData();
    EXPECT_EQ(a.GetFishData(id).fish_number, 4);
    // At least 4, not exactly: the limit may have been higher already, but it must not lie below
    // the count just set.
    EXPECT_GE(a.history_limit, 4);
    set(id, "-2");
    EXPECT_EQ(a.GetFishData(id).fish_number, 4);
    set("fish_not_here", "3");
    EXPECT_EQ(CountWarnings("fish_not_here"), 1);
}

}  // namespace

namespace {

// --- group 003: saved deals ---------------------------------------------------------------

class DebugSavedDealsTest : public DebugPanelTest {
protected:
    std::filesystem::path Folder() { return run.Harness().DataDir() / "solitaire_starts"; }
    // Returns false instead of asserting, so that the caller's ASSERT_TRUE ends the test itself
    // and not just this helper.
    bool StartDeal() {
        if (!run.Tap("_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/play_button"))
            return false;
        if (!run.RunUntilPlay()) return false;
        return run.Harness().RunUntil([this] { return run.Board() && run.Board()->Available(); }, 20);
    }
};

TEST_F(DebugSavedDealsTest, ASnapshotKeepsTheExactPositionAndTwoInOneFrameGetTwoFiles) {
    ASSERT_TRUE(StartDeal());
    // A few moves, so there is a history to keep.
    RobotPlayer::ScriptCommand();
    run.Harness().Seconds(6);
    // The robot goes before anything is recorded; a further move would make `live` and the saved
    // files differ.
    mx::RemoveComponent<RobotPlayer>(run.Board()->node());
    run.Harness().Frames(2);
    const board::Game& game = *run.Board()->game();
    // The snapshot and the history size are kept as values, because `game` refers to the first
    // board and must not be used once the saved deal has been started.
    const SolitaireStart live = game.Snapshot();
    const std::size_t history = game.step_buffer_system().Size();
    ASSERT_GT(history, 0u);

    const int buttons = panel->DealButtonCount();
    const std::string first = panel->SaveSnapshot();
    const std::string second = panel->SaveSnapshot();  // the same frame, the same clock
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(panel->DealButtonCount(), buttons + 2);
    std::string text;
    ASSERT_TRUE(mx::FileHelper::ReadBytes(first, 1 << 20, text));
    auto saved = SolitaireStart::FromJson(text);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->reverse_clone_data);
    EXPECT_EQ(saved->normal_pokers, live.normal_pokers) << "face-down cards stay negative";
    EXPECT_EQ(saved->next_hide_pokers, live.next_hide_pokers);
    EXPECT_EQ(saved->next_open_pokers, live.next_open_pokers);
    EXPECT_EQ(saved->collect_pokers, live.collect_pokers);
    EXPECT_EQ(saved->play_moves, 0);
    // Guards the comparison of piles above: with no face-down card left, it would say nothing
    // about the negative sign being kept.
    bool face_down = false;
    for (const auto& pile : saved->normal_pokers)
        for (int n : pile) face_down = face_down || n < 0;
    EXPECT_TRUE(face_down);

    // Started again, it lies as saved and undo walks the saved history.
    mx::Node* list = At(Control("group_003", "group_layouts"));
    ASSERT_NE(list, nullptr);
    // New buttons are added at the end, so with two snapshots saved the second from the end
    // belongs to `first`.
    list->GetChild(list->ChildCount() - 2)->GetComponent<mx::Button>()->onClick.Invoke();
    ASSERT_TRUE(run.Harness().RunUntil(
        [&] { return run.Board() && run.Board()->Available() && run.Board()->game()->step_buffer_system().Size() > 0; },
        30));
    const board::Game& again = *run.Board()->game();
    EXPECT_EQ(again.Snapshot().normal_pokers, live.normal_pokers);
    EXPECT_EQ(again.step_buffer_system().Size(), history);
    run.Board()->UndoPoker();
    run.Harness().Seconds(1);
    EXPECT_LT(run.Board()->game()->step_buffer_system().Size(), history);
}

TEST_F(DebugSavedDealsTest, TheHeaderListsFilesOnceAndRefusesDamagedOnesByName) {
    std::filesystem::create_directories(Folder());
    // Three ways to be unusable: valid JSON with only two cards, text that is not JSON, and 2 MiB
    // of blanks (2 << 20 bytes).
    mx::FileHelper::WriteFileAtomic(Folder() / "1.json", "{\"normal_pokers\": [[1, 2]]}");
    mx::FileHelper::WriteFileAtomic(Folder() / "2.json", "not json");
    mx::FileHelper::WriteFileAtomic(Folder() / "3.json", std::string(2 << 20, ' '));
    auto deal = SolitaireStart::FromJson(
        mx::FileHelper::ReadText(std::string(MX_SOURCE_DIR) +
                                 "/assets/bundles/debug/local/tutorial_levels/almost_won.json"));
    ASSERT_TRUE(deal);
    mx::FileHelper::WriteFileAtomic(Folder() / "4.json", deal->ToJsonString());
    const int buttons = panel->DealButtonCount();
    // The header is pressed twice because it lists the folder; the second press meets 4.json again
    // and must not add another button for it.
    Press(std::string(DebugHelper::kContent) + "/group_003/group_button");
    Press(std::string(DebugHelper::kContent) + "/group_003/group_button");
    EXPECT_EQ(panel->DealButtonCount(), buttons + 1) << "only the good file, and once";
    for (const char* name : {"1.json", "2.json", "3.json"})
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, name)) << name;
}

TEST_F(DebugSavedDealsTest, TheShippedDealsAllLoadAndWithoutADealTheSaveDoesNothing) {
    EXPECT_EQ(panel->DealButtonCount(), 5) << "the five tutorial deals";
    EXPECT_TRUE(panel->SaveSnapshot().empty());
    // Refusing to save comes before any work on disk, so not even the folder is created.
    EXPECT_FALSE(std::filesystem::exists(Folder()));
}

}  // namespace
