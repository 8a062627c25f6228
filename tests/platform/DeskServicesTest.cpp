/*
 * Runs the desk versions of the platform services against files in a temporary folder and checks
 * what they read, write and answer. Each service takes the folder in its constructor, so building
 * a second object on the same folder plays a restart of the game. Answers of the remote config and
 * the store wait in a queue until the test clock is pumped, while the gaming services answer from
 * a thread of their own. Damaged files are covered too: they lead to defaults and a log entry, not
 * to a failed start.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PlatformTestClock.hpp"
#include "engine/FileHelper.hpp"
#include "engine/WallClock.hpp"
#include "platform/DeskAds.hpp"
#include "platform/DeskAnalytics.hpp"
#include "platform/DeskGamingServices.hpp"
#include "platform/DeskNotifications.hpp"
#include "platform/DeskRemoteConfig.hpp"
#include "platform/DeskStore.hpp"
#include "platform/DeviceProfile.hpp"

namespace fs = std::filesystem;
using namespace mx::platform;

namespace {

// Gives each test an empty folder of its own. The process id and the test's name are part of the
// path, so test processes running side by side do not share files.
class DeskFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mx_desk_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and a later process may get the same id,
        // so leftovers are removed first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Replaces the whole file; the stream is closed at the end of the statement, so a service
    // created next sees all the text.
    void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // A file that does not exist reads as an empty string.
    std::string Read(const char* name) {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

}  // namespace

TEST_F(DeskFolder, RemoteConfigFetchBringsTheFileWithWholeNumbersAsIntegers) {
    PlatformTestClock clock;
    DeskRemoteConfig config(dir_);
    bool available = false;
    // The answer is only queued here; `available` stays false until the pump. The fetches below
    // work the same way.
    config.CheckDependencies([&](bool ok) { available = ok; });
    clock.Pump();
    ASSERT_TRUE(available);

    config.Fetch(0, [] {});
    clock.Pump();
    EXPECT_FALSE(config.LastFetchSucceeded());  // no file yet

    Write("remote_config.json", R"({"a": 3.0, "b": 2.5, "c": "x", "d": true, "e": [1], "f": null})");
    config.Fetch(0, [] {});
    clock.Pump();
    ASSERT_TRUE(config.LastFetchSucceeded());
    // A fetch alone does not change what GetValue returns as far as a caller may rely on; the
    // values are read after Activate.
    config.Activate();
    // Values come back as text. The whole number 3.0 loses its fraction, while 2.5 keeps it.
    EXPECT_EQ(config.GetValue("a"), "3");
    EXPECT_EQ(config.GetValue("b"), "2.5");
    EXPECT_EQ(config.GetValue("c"), "x");
    EXPECT_EQ(config.GetValue("d"), "true");
    // An array has no plain text value, so this member is skipped with a warning and its
    // neighbours are still taken.
    EXPECT_EQ(config.GetValue("e"), "");  // skipped member: nothing remote
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "\"e\""));

    Write("remote_config.json", "{broken");
    config.Fetch(0, [] {});
    clock.Pump();
    EXPECT_FALSE(config.LastFetchSucceeded());
    // Activating after the failed fetch finds nothing new, so the values of the last good one
    // remain.
    config.Activate();
    EXPECT_EQ(config.GetValue("a"), "3");  // a failed fetch keeps the active values
}

TEST_F(DeskFolder, AnalyticsAppendsOneLinePerCollectedEvent) {
    DeskAnalytics analytics(dir_);
    // An event logged while collection is off is lost, not held back: switching it on below does
    // not bring it into the file.
    analytics.LogEvent({"dropped", "p", 1});  // collection still off
    analytics.SetCollectionEnabled(true);
    analytics.LogEvent({"level_up", "level", 4});
    analytics.LogEvent({"level_up", "level", 5});
    // The file is read while `analytics` still exists, so each event has to be on disk by the time
    // LogEvent returns.
    std::istringstream lines(Read("analytics.jsonl"));
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["event"], "level_up");
        // The first line must hold 4 and the second 5, which checks the order as well as the
        // content.
        EXPECT_EQ(j["value"], 4 + n);
        ++n;
    }
    EXPECT_EQ(n, 2);
}

TEST_F(DeskFolder, StoreAccountKeepsPendingPurchasesOwnedProductsAndFreshTransactionIds) {
    PlatformTestClock clock;
    // With no answer delay, one pump after each call is enough.
    Write("services.json", R"({"store": {"purchase": "buy", "answer_seconds": 0}})");
    const std::vector<ProductDefinition> products{{"coins_1", true, 0.99f}, {"no_ads", false, 2.99f}};
    std::vector<StorePurchase> delivered;
    // Builds a listener that records each delivery. `finish` is what the game answers: false
    // leaves the purchase pending, so it is delivered again at the next start.
    auto listener = [&delivered](bool finish) {
        StoreListener l;
        l.process_purchase = [&delivered, finish](const StorePurchase& p) {
            delivered.push_back(p);
            return finish;
        };
        return l;
    };
    {
        DeskStore store(dir_);
        store.Initialize(products, listener(false));  // the game dies before it finishes
        clock.Pump();
        store.InitiatePurchase("coins_1");
        clock.Pump();
    }
    // The unfinished purchase must be in the file once the first store is gone, as the next one
    // knows of it only from there.
    ASSERT_NE(Read(DeskStore::kPendingFile).find("coins_1"), std::string::npos);
    {
        DeskStore again(dir_);
        // Starting up is enough to deliver the pending coins_1 again, this time to a listener that
        // finishes it.
        again.Initialize(products, listener(true));
        clock.Pump();
        again.InitiatePurchase("no_ads");
        clock.Pump();
    }
    // Three deliveries: coins_1 left unfinished, coins_1 again after the restart, then no_ads.
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[1], delivered[0]) << "delivered again after the restart";
    EXPECT_NE(delivered[2].transaction_id, delivered[0].transaction_id) << "a new run's ids are new";
    const auto account = nlohmann::json::parse(Read(DeskStore::kPendingFile));
    // Both purchases are finished, so nothing is pending. coins_1, defined with true, leaves no
    // trace, while no_ads, defined with false, stays owned.
    EXPECT_EQ(account["pending"].size(), 0u);
    ASSERT_EQ(account["owned"].size(), 1u);
    EXPECT_EQ(account["owned"][0]["product_id"], "no_ads");

    // A new install keeps this file: the ad removal comes back by a restore, not a new sale.
    DeskStore third(dir_);
    std::vector<std::string> failures;
    StoreListener l = listener(true);
    l.on_purchase_failed = [&failures](const std::string& id, const std::string& reason) {
        failures.push_back(id + ":" + reason);
    };
    third.Initialize(products, l);
    clock.Pump();
    third.InitiatePurchase("no_ads");
    clock.Pump();
    // An owned product cannot be bought twice: the purchase fails and nothing is delivered, so the
    // count is still three when the restore starts.
    EXPECT_EQ(failures, std::vector<std::string>{"no_ads:DuplicateTransaction"});
    bool restored = false;
    third.RestorePurchases([&restored](bool ok) { restored = ok; });
    clock.Pump();
    EXPECT_TRUE(restored);
    ASSERT_EQ(delivered.size(), 4u);
    // Keeping the first id lets the game recognise the restored purchase as one it has already
    // seen.
    EXPECT_EQ(delivered[3], delivered[2]) << "restored with its first transaction id";
}

TEST_F(DeskFolder, BrokenSettingsAndPendingFilesAreReportedAndDefaultsUsed) {
    PlatformTestClock clock;
    // Two kinds of damage: this text is not valid JSON, while the pending file parses but holds a
    // number where a list belongs.
    Write("services.json", "[1, 2");
    Write(DeskStore::kPendingFile, "{\"pending\": 7}");
    DeskStore store(dir_);
    DeskAds ads(dir_);
    // Neither constructor throws. Each setting has its default, and both files are named in the
    // log.
    EXPECT_TRUE(store.unconsumed.empty());
    EXPECT_EQ(store.purchase_answer, ScriptedStore::PurchaseAnswer::Ask);
    EXPECT_EQ(ads.consent_answer, ScriptedAds::ConsentAnswer::NotRequired);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "services.json"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, DeskStore::kPendingFile));
}

TEST_F(DeskFolder, AdsFollowTheirSection) {
    PlatformTestClock clock;
    Write(
        "services.json",
        R"({"ads": {"consent": "error", "rewarded": {"load": "fails", "load_seconds": 0.5}, "interstitial": {"show": "never_closes"}}})");
    DeskAds ads(dir_);
    EXPECT_EQ(ads.consent_answer, ScriptedAds::ConsentAnswer::Error);
    EXPECT_EQ(ads.Script(AdFormat::Rewarded).load, ScriptedAds::LoadAnswer::Fails);
    EXPECT_EQ(ads.Script(AdFormat::Rewarded).load_seconds, 0.5);
    EXPECT_EQ(ads.Script(AdFormat::Interstitial).show, ScriptedAds::ShowAnswer::NeverCloses);
    // The app-open format is not in the file, so it keeps the default; one format's section does
    // not affect another.
    EXPECT_EQ(ads.Script(AdFormat::AppOpen).load, ScriptedAds::LoadAnswer::Loaded);
}

TEST_F(DeskFolder, NotificationScheduleSurvivesARestart) {
    // The wall clock is shared by the whole process: it is set to a time before all the reminders,
    // and the source is reset at the end for the tests that follow.
    mx::WallClock::FollowRealTimeFrom(mx::DateTime::FromCivil(2027, 1, 1, 9, 0));
    {
        DeskNotifications n(dir_);
        n.RegisterChannel({"marivex", "Marivex", "d"});
        n.Schedule({"marivex", "title", "text", "s", "l", 1, mx::DateTime::FromCivil(2027, 1, 2, 12, 10)});
        // This channel was never registered, so the reminder is not kept and the restart finds
        // one, not two.
        n.Schedule({"unknown", "t", "x", "s", "l", 1, mx::DateTime::FromCivil(2027, 1, 3, 12, 10)});
    }
    DeskNotifications again(dir_);
    ASSERT_EQ(again.Scheduled().size(), 1u);
    EXPECT_EQ(again.Scheduled()[0].fire_time, mx::DateTime::FromCivil(2027, 1, 2, 12, 10));
    EXPECT_EQ(again.Scheduled()[0].title, "title");
    again.CancelAll();
    // A new object reads the file again, which proves that the cancel was saved and not only done
    // in memory.
    EXPECT_TRUE(DeskNotifications(dir_).Scheduled().empty());

    // Of the three reminders one has text for its number, one falls on 30 February and one is
    // good. Each is judged alone, so the one for 4 January survives its neighbours.
    Write(DeskNotifications::kFileName,
          R"({"channels": [{"id": "marivex", "name": 5}, 3],
              "scheduled": [{"fire_time": "2027-01-02T12:10:00", "number": "x"}, {"fire_time": "2027-02-30T12:10:00"},
                            {"fire_time": "2027-01-04T12:10:00", "channel": "marivex"}]})");
    DeskNotifications damaged(dir_);
    ASSERT_EQ(damaged.Scheduled().size(), 1u);
    EXPECT_EQ(damaged.Scheduled()[0].fire_time.Day(), 4);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "unreadable"));
    mx::WallClock::SetSource({});
}

TEST_F(DeskFolder, RemindersWhoseTimeCameAreShownUntilTheyAreCleared) {
    mx::WallClock::FollowRealTimeFrom(mx::DateTime::FromCivil(2027, 1, 1, 9, 0));
    {
        DeskNotifications n(dir_);
        n.RegisterChannel({"marivex", "Marivex", "d"});
        n.Schedule({"marivex", "Soon", "text", "s", "l", 1, mx::DateTime::FromCivil(2027, 1, 1, 12, 10)});
        n.Schedule({"marivex", "Later", "text", "s", "l", 1, mx::DateTime::FromCivil(2027, 1, 2, 12, 10)});
        // It is 9:00 and the earlier reminder is due at 12:10, so nothing is on display yet.
        EXPECT_TRUE(n.Shown().empty());
    }
    // The game was closed over the first one's time: it is on display at the next start.
    mx::WallClock::FollowRealTimeFrom(mx::DateTime::FromCivil(2027, 1, 1, 18, 0));
    // Empties the record of log lines, so that the message looked for below can only come from
    // this start.
    mx::log::ClearRecent();
    DeskNotifications again(dir_);
    ASSERT_EQ(again.Shown().size(), 1u);
    EXPECT_EQ(again.Shown()[0].title, "Soon");
    ASSERT_EQ(again.Scheduled().size(), 1u);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Info, "shown while the game was closed: \"Soon\""));
    // The move from scheduled to shown is written to the file at the start itself, so yet another
    // start would not count the reminder as due again.
    const auto doc = nlohmann::json::parse(Read(DeskNotifications::kFileName));
    EXPECT_EQ(doc["shown"].size(), 1u);
    EXPECT_EQ(doc["scheduled"].size(), 1u);
    again.CancelAll();
    EXPECT_TRUE(again.Shown().empty());
    // CancelAll also clears what is on display, in the file as well as in memory.
    EXPECT_TRUE(DeskNotifications(dir_).Shown().empty());
    mx::WallClock::SetSource({});
}

TEST_F(DeskFolder, GamingServicesAnswerOnAWorkerThread) {
    Write("services.json", R"({"gaming_services": {"store_services_status": 2}})");
    DeskGamingServices gaming(dir_);
    EXPECT_EQ(gaming.StoreServicesStatus(), 2);
    std::promise<std::thread::id> answered;
    // No pump follows, as this answer does not pass through the queue. The callback runs on
    // another thread, so it must not touch state that belongs to the main one.
    gaming.Initialize("production", [&](bool ok) {
        EXPECT_TRUE(ok);
        answered.set_value(std::this_thread::get_id());
    });
    auto future = answered.get_future();
    // The limit turns an answer that never comes into a failure instead of a test that hangs.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(future.get(), std::this_thread::get_id());
}

TEST_F(DeskFolder, DeviceProfileFromTheCommandLineTheFileAndTheDesktop) {
    // With no device.json the given memory and window size are used as they are.
    auto desktop = DeviceProfile::Detect(dir_, 2048, 540, 960);
    EXPECT_EQ(desktop.memory_mb, 2048);
    EXPECT_EQ(desktop.model.rfind("Desktop ", 0), 0u);
    EXPECT_EQ(desktop.screen_width, 540);
    EXPECT_EQ(desktop.screen_height, 960);
    EXPECT_EQ(desktop.safe_area_top, 0);
    // With no memory given the amount comes from elsewhere and differs between machines, so only
    // its sign is checked.
    EXPECT_GT(DeviceProfile::Detect(dir_, std::nullopt, 540, 960).memory_mb, 0);

    Write(
        "device.json",
        R"({"model": "Demo Notch Phone", "screen_width": 1080, "screen_height": 2200, "safe_area_top": 96})");
    auto phone = DeviceProfile::Detect(dir_, 4096, 540, 960);
    EXPECT_EQ(phone.model, "Demo Notch Phone");
    // The file's screen wins over the 540 by 960 passed in.
    EXPECT_EQ(phone.screen_width, 1080);
    EXPECT_EQ(phone.screen_height, 2200);
    EXPECT_EQ(phone.safe_area_top, 96);

    // Each bad member falls back alone: the number gives the desktop's model name, -3 gives the
    // passed width of 540, and the text gives a safe area of 0.
    Write("device.json", R"({"model": 5, "screen_width": -3, "safe_area_top": "x"})");
    auto bad = DeviceProfile::Detect(dir_, 4096, 540, 960);
    EXPECT_EQ(bad.model.rfind("Desktop ", 0), 0u);
    EXPECT_EQ(bad.screen_width, 540);
    EXPECT_EQ(bad.safe_area_top, 0);

    // A file that cannot be parsed at all gives the same fallback, with an error in the log.
    Write("device.json", "not json");
    EXPECT_EQ(DeviceProfile::Detect(dir_, 4096, 540, 960).screen_width, 540);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "device.json"));
}
