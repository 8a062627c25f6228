/*
 * Checks how a device's memory decides its tier, how that tier decides which stacked screens draw,
 * and how a start-up reports the device to a web API. A test sets a DeviceProfile, runs
 * StartInitialized and then reads the tier, the recent log, the canvas flags or the rows a local
 * test server holds. The profile has to be in place before StartInitialized, because the tier is
 * worked out from it there. The helpers keep their state in statics, so the fixture clears them
 * around each test and registers the same clearing with the harness for simulated restarts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameData.hpp"
#include "app/SystemInfoHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/http/HttpClient.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/BaseScene.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlayerPrefsHelper.hpp"
#include "framework/UICanvas.hpp"
#include "platform/DeviceProfile.hpp"
#include "services/ApiHelper.hpp"
#include "support/ApiTestServer.hpp"
#include "support/AppHarness.hpp"

namespace {

using mx::platform::DeviceProfile;

// Used three ways: by the fixture's constructor, by its destructor and as the process reset handed
// to the harness. It can therefore run several times in one test and has to stay harmless when
// repeated.
void ForgetStatics() {
    GameData::ResetForTests();
    SystemInfoHelper::ResetForTests();
    ApiHelper::ResetForTests();
}

// Replaces the whole profile rather than changing single fields, so graphics memory falls back to
// 0 unless the caller names it.
void SetDevice(int memory_mb, std::string model = "Test Phone", int graphics_memory_mb = 0) {
    DeviceProfile p;
    p.memory_mb = memory_mb;
    p.model = std::move(model);
    p.screen_width = 1080;
    p.screen_height = 1920;
    p.graphics_memory_mb = graphics_memory_mb;
    DeviceProfile::Set(p);
}

class SystemInfoTest : public ::testing::Test {
protected:
    SystemInfoTest() {
        // The static local runs its lambda once per process however many fixtures are built, so
        // the callback is added once instead of once per test.
        static const bool registered = [] {
            AppHarness::AddProcessReset(ForgetStatics);
            return true;
        }();
        (void)registered;
        // The statics are cleared and the profile is set before the harness exists, so nothing it
        // starts can see the previous test's device. The 4096 MB lie above the 3072 limit, which
        // makes the capable tier the default.
        ForgetStatics();
        SetDevice(4096);
        h = std::make_unique<AppHarness>();
    }
    ~SystemInfoTest() override {
        // Tweens are dropped while the harness still lives, then the harness goes, and the statics
        // are forgotten last so that nothing touched during its shutdown leaks into the next test.
        mx::TweenManager::Get().Clear();
        h.reset();
        ForgetStatics();
    }

    std::unique_ptr<AppHarness> h;
};

// --- tier -----------------------------------------------------------------------------

TEST_F(SystemInfoTest, TierIsCapableOnlyAbove3072Mb) {
    // The cases sit on both sides of the limit: 3072 is still the low tier and 3073 is the first
    // capable value, so the comparison has to be strict.
    struct Case {
        int memory;
        bool capable;
    } cases[] = {{1024, false}, {3072, false}, {3073, true}, {8192, true}};
    for (const Case& c : cases) {
        // Both the tier and the log start afresh for each case. Without the clearing, the
        // "GMem=512" line of the 1024 case would satisfy the check for all the later ones.
        SystemInfoHelper::ResetForTests();
        mx::log::ClearRecent();
        SetDevice(c.memory, "Test Phone", 512);
        SystemInfoHelper::StartInitialized();
        EXPECT_EQ(SystemInfoHelper::IsHighEquipment(), c.capable) << c.memory;
        EXPECT_EQ(SystemInfoHelper::system_available, c.capable) << c.memory;
        for (const std::string& line :
             {std::string("checking the system"), "Mem=" + std::to_string(c.memory), std::string("GMem=512")})
            EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, line)) << c.memory << " " << line;
        // The low-memory warning has to appear exactly when the tier is not capable: present for
        // 3072, absent for 3073.
        EXPECT_EQ(mx::log::RecentContains(
                      mx::log::Level::Warning,
                      "<color=green>system memory</color> " + std::to_string(c.memory) + " MB is under 3 GB; effects stay off"),
                  !c.capable)
            << c.memory;
    }
}

// main() hands --device-memory to Detect; graphics memory comes from the settings file.
TEST_F(SystemInfoTest, DeviceMemoryOptionChoosesEitherTier) {
    const auto dir = h->DataDir();
    // No device.json has been written yet, so graphics memory comes out as 0, which the GMem=0
    // line below confirms.
    DeviceProfile::Set(DeviceProfile::Detect(dir, 3072, 540, 960));
    SystemInfoHelper::StartInitialized();
    EXPECT_FALSE(SystemInfoHelper::IsHighEquipment());
    EXPECT_TRUE(mx::log::RecentContains("GMem=0"));

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Detect reads it.
    std::ofstream(dir / "device.json") << R"({"graphics_memory_mb": 2048})";
    mx::log::ClearRecent();
    DeviceProfile::Set(DeviceProfile::Detect(dir, 3073, 540, 960));
    // The tier is not reset between the two halves, so this second call must itself move it from
    // false to true.
    SystemInfoHelper::StartInitialized();
    EXPECT_TRUE(SystemInfoHelper::IsHighEquipment());
    EXPECT_TRUE(mx::log::RecentContains("GMem=2048"));

    // Rewriting the file removes the 2048. A value of the wrong type has to count as 0 instead of
    // throwing or keeping the earlier number.
    std::ofstream(dir / "device.json") << R"({"graphics_memory_mb": "lots"})";
    EXPECT_EQ(DeviceProfile::Detect(dir, 3073, 540, 960).graphics_memory_mb, 0);
}

// --- drawing of covered screens --------------------------------------------------------

// A screen object with a screen canvas and a background canvas.
mx::Node* MakeScreen(const std::string& name) {
    mx::Node* root = mx::Node::Create(name);
    auto* scene = root->AddComponent<BaseScene>();
    mx::Node::Create("background_canvas", root)->AddComponent<UICanvas>();
    // The background canvas is wired to the scene by hand; main_canvas is not, and Drawn reaches
    // that one through GetUICanvas.
    scene->BackgroundCanvasUI = root->Find("background_canvas")->GetComponent<UICanvas>();
    mx::Node::Create("main_canvas", root)->AddComponent<UICanvas>();
    return root;
}

// Whether the screen's two canvases draw, as {screen, background}.
std::vector<bool> Drawn(BaseScene* scene) {
    return {static_cast<bool>(scene->GetUICanvas()->Canvas->enabled),
            static_cast<bool>(scene->BackgroundCanvasUI->Canvas->enabled)};
}

class SystemInfoDrawingTest : public SystemInfoTest {
protected:
    // Puts a new screen on the default scene manager and returns its scene. Popup leaves the
    // screen below in the stack, which is what the drawing tests need. It also takes one more
    // empty argument than Navigation, so the argument lists cannot be swapped.
    BaseScene* Open(const std::string& name, bool popup) {
        MySceneManager* m = MySceneManager::GetDefault();
        const float gray = BackgroundHelper::default_gray_color;
        return popup ? m->Popup<BaseScene>(MakeScreen(name), {}, {}, {}, gray)
                     : m->Navigation<BaseScene>(MakeScreen(name), {}, {}, gray);
    }
};

TEST_F(SystemInfoDrawingTest, LowTierDrawsOnlyThePopupOverTheHub) {
    SetDevice(2048);
    SystemInfoHelper::StartInitialized();
    BaseScene* hub = Open("home_scene", false);
    h->Frames(2);
    EXPECT_EQ(Drawn(hub), (std::vector<bool>{true, true}));

    BaseScene* popup = Open("setting_scene", true);
    h->Frames(2);
    EXPECT_EQ(Drawn(popup), (std::vector<bool>{true, true}));
    EXPECT_EQ(Drawn(hub), (std::vector<bool>{false, false}));

    // No frame runs between this call and the check, so the hub's canvases must be switched back
    // on at once, even with the popup still open.
    SystemInfoHelper::RevertBackground();
    EXPECT_EQ(Drawn(hub), (std::vector<bool>{true, true}));

    // The hub is already drawn again here; closing the popup afterwards must not hide it a second
    // time.
    MySceneManager::GetDefault()->Close({}, {}, {}, BackgroundHelper::default_gray_color);
    h->Frames(3);
    EXPECT_EQ(Drawn(hub), (std::vector<bool>{true, true}));
}

TEST_F(SystemInfoDrawingTest, CapableTierKeepsBothDrawnUntilAScreenAsks) {
    SetDevice(4096);
    SystemInfoHelper::StartInitialized();
    BaseScene* hub = Open("home_scene", false);
    BaseScene* popup = Open("store_scene", true);
    h->Frames(2);
    EXPECT_EQ(Drawn(hub), (std::vector<bool>{true, true}));
    EXPECT_EQ(Drawn(popup), (std::vector<bool>{true, true}));

    BaseScene* top = Open("message_scene", true);
    // Three screens are stacked: hub, store and message. With 2 as the argument the upper two keep
    // drawing and the hub stops, although the capable tier hid nothing by itself.
    SystemInfoHelper::UpdateBackground(2);
    EXPECT_EQ(Drawn(top), (std::vector<bool>{true, true}));
    EXPECT_EQ(Drawn(popup), (std::vector<bool>{true, true}));
    EXPECT_EQ(Drawn(hub), (std::vector<bool>{false, false}));
    SystemInfoHelper::RevertBackground();
    EXPECT_EQ(Drawn(hub), (std::vector<bool>{true, true}));
}

// --- device report ---------------------------------------------------------------------

class SystemInfoReportTest : public SystemInfoTest {
protected:
    // Runs after the base constructor, so ForgetStatics has already cleared ApiHelper and does not
    // undo these limits. The server is started before its address is written to the settings.
    // EXPECT is used because gtest's ASSERT macros cannot be used in a constructor.
    SystemInfoReportTest() {
        ApiHelper::limits = {2.0, 2.0, 1 << 20};
        EXPECT_TRUE(server.Start());
        SetApiServerPath(server.BaseUrl());
    }

    // Overwrites the whole settings file with this one key. The temporary stream closes before the
    // method returns, so a following StartUp finds the complete text.
    void SetApiServerPath(const std::string& path) {
        std::ofstream(h->DataDir() / "server_config.json") << nlohmann::json{{"ApiServerPath", path}}.dump();
    }
    // A start-up as the app makes it: the tier, the record, the report.
    void StartUp() {
        // The order matters: the row carries the tier as Available and the player's id as RowKey,
        // so the tier and the record come before the upload.
        SystemInfoHelper::StartInitialized();
        GameData::Get();
        SystemInfoHelper::UploadToAzure();
    }
    // Frames until the server has had `calls` calls and every reply is handled, within a bound.
    bool AwaitCalls(std::size_t calls) {
        // A call counted by the server is not enough, because the app may not have handled the
        // reply yet; hence the second condition on the running calls. The count is a lower bound,
        // so callers compare the exact number themselves. After 10 seconds it returns false, and
        // the caller's ASSERT fails instead of hanging.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server.Calls().size() < calls ||
               (ApiHelper::HasInstance() && !ApiHelper::Get()->RunningCalls().empty())) {
            if (std::chrono::steady_clock::now() >= end) return false;
            h->Frames(1);
            mx::HttpClient::Instance().Wait(2);
        }
        return true;
    }
    // ordered_json keeps the keys in the order they were sent, which lets a test check that order.
    std::vector<nlohmann::ordered_json> Rows() const { return server.Rows()["SystemInfo"]; }
    // The preference that records a report as made: "Available" for the capable tier, "Disable"
    // for the low one. While it is present, later starts send nothing.
    static std::string Mark() { return PlayerPrefsHelper::GetString("string_system_info"); }

    ApiTestServer server;
};

TEST_F(SystemInfoReportTest, FirstStartSendsOneRowUnderTheIdTheRecordKeeps) {
    // The quotes and the backslash in the model have to survive JSON escaping and come back
    // unchanged from the server.
    SetDevice(4096, R"(Pixel "7" \ Pro)");
    StartUp();
    // Read before any reply is awaited: the mark is already stored when StartUp returns, whatever
    // the upload's outcome.
    EXPECT_EQ(Mark(), "Available");
    ASSERT_TRUE(AwaitCalls(1));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : rows[0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"PartitionKey", "RowKey", "Available", "DeviceModel"}));
    EXPECT_EQ(rows[0]["PartitionKey"], "marivex");
    EXPECT_EQ(rows[0]["Available"], true);
    EXPECT_EQ(rows[0]["DeviceModel"], R"(Pixel "7" \ Pro)");
    const std::string sent_id = rows[0]["RowKey"].get<std::string>();
    EXPECT_FALSE(sent_id.empty());

    // The record was flushed with the new id, so the next process holds the same player.
    h->Restart();
    EXPECT_EQ(GameData::Get().GetPlayerId(), sent_id);
    StartUp();
    h->Frames(10);
    EXPECT_EQ(server.Calls().size(), 1u);

    // Cleared preferences (a reinstall) report again.
    mx::PreferenceStore::Current()->DeleteKey("string_system_info");
    StartUp();
    // The server belongs to the fixture and outlives the restart, so its count goes on from 1 and
    // the repeated report is call 2.
    ASSERT_TRUE(AwaitCalls(2));
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(SystemInfoReportTest, AnIdAlreadyMadeIsSentWithoutWritingTheRecord) {
    SetDevice(2048);
    const std::string id = GameData::Get().GetPlayerId();
    // Saves the id together with level 0. The 7 set next lives in memory alone, so reading 0 after
    // the restart proves that the upload did not write the record; had it done so, 7 would come
    // back.
    GameData::Get().FlushData();
    GameData::Get().player_level = 7;  // not saved: only pause and exit write the record
    StartUp();
    EXPECT_EQ(Mark(), "Disable");
    ASSERT_TRUE(AwaitCalls(1));
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]["RowKey"], id);
    EXPECT_EQ(Rows()[0]["Available"], false);
    h->Restart();
    EXPECT_EQ(GameData::Get().player_level, 0);
    EXPECT_EQ(PlayerPrefsHelper::GetString("string_system_info"), "Disable");
}

TEST_F(SystemInfoReportTest, AFailedUploadIsNotRepeated) {
    server.SetMode(ApiTestServer::Mode::Answer, 2);
    StartUp();
    // This also waits until the reply has been handled, so the failure line is in the log when it
    // is looked for.
    ASSERT_TRUE(AwaitCalls(1));
    EXPECT_TRUE(mx::log::RecentContains("<color=green>SystemInfo</color> upload failed."));
    h->Restart();
    // The server would now accept a report, so a count that stays at 1 shows that none was tried,
    // not that one failed again.
    server.SetMode(ApiTestServer::Mode::Answer, 1);
    StartUp();
    h->Frames(10);
    EXPECT_EQ(server.Calls().size(), 1u);
}

// A build without a web API address attempts nothing, so the report still goes once one is set.
TEST_F(SystemInfoReportTest, NoSafeAddressWaitsForOne) {
    // An empty address and a plain http one on another host are both refused, each with a warning
    // that names the setting.
    for (const std::string& path : {std::string(""), std::string("http://example.com")}) {
        mx::log::ClearRecent();
        SetApiServerPath(path);
        StartUp();
        // HasKey is asked instead of Mark, so that a key stored with an empty value would also
        // fail the test.
        EXPECT_FALSE(mx::PreferenceStore::Current()->HasKey("string_system_info")) << path;
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "ApiServerPath")) << path;
    }
    h->Frames(10);
    EXPECT_TRUE(server.Calls().empty());

    SetApiServerPath(server.BaseUrl());
    h->Restart();
    StartUp();
    ASSERT_TRUE(AwaitCalls(1));
    EXPECT_EQ(Rows().size(), 1u);
}

// Needs no fixture, since BuildRow works from its arguments alone.
TEST(SystemInfoRow, IsValidJsonWhateverTheModelHolds) {
    for (const std::string& model : {std::string("Desktop x86_64"), std::string(R"(say "hi", {x}])"),
                                     std::string("bad \xff\xfe bytes"), std::string("")}) {
        const std::string text = SystemInfoHelper::BuildRow("id-1", false, model);
        // With exceptions off, broken text gives a discarded value that the test can print. The
        // bytes ff and fe can never occur in valid UTF-8, so that model cannot come back
        // unchanged; this is why the field is merely required to be a string.
        const auto row = nlohmann::ordered_json::parse(text, nullptr, false);
        ASSERT_FALSE(row.is_discarded()) << text;
        EXPECT_EQ(row["RowKey"], "id-1");
        EXPECT_EQ(row["Available"], false);
        EXPECT_TRUE(row["DeviceModel"].is_string());
    }
    // Compares the exact text, which fixes the key order and the absence of spaces as well as the
    // values.
    EXPECT_EQ(SystemInfoHelper::BuildRow("p", true, "M"),
              R"({"PartitionKey":"marivex","RowKey":"p","Available":true,"DeviceModel":"M"})");
}

}  // namespace
