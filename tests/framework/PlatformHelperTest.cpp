/*
 * Tests the per-platform lookups: the settings table with the store and mail links built on it,
 * the strings table with its remote overrides, and the top screen offset. Tables are parsed from
 * literal text and assigned straight to the helpers' static members, which the calls under test
 * then read. Links go to a scripted URL service that lists what was opened, so a refused link
 * shows as an unchanged list. Since all this state is static, TearDown has to clear it after each
 * test.
 */
#include "framework/PlatformHelper.hpp"

#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "framework/PlatformStringHelper.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "platform/ScriptedUrls.hpp"
#include "platform/Services.hpp"
#include "services/FirebaseHelper.hpp"

namespace {

class PlatformHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        // Scripted services replace the platform ones before any helper runs, so no test opens a
        // real page or mail program.
        urls = mx::platform::Services::UseScripted().urls;
    }
    void TearDown() override {
        mx::platform::Services::Reset();
        FirebaseHelper::ResetForTests();
        PlatformHelper::string_configs.reset();
        PlatformStringHelper::string_configs.clear();
        ScreenSizeHelper::screen_heights.clear();
    }
    const std::vector<std::string>& Opened() const { return urls->Opened(); }
    mx::platform::ScriptedUrls* urls = nullptr;
};

// The second cell is the key and the third the value; the first and any after the third are
// ignored. Values are trimmed but keys are not, so " spaced key " keeps its spaces and must be
// looked up with them. Rows with fewer than three cells are dropped, and for a repeated key the
// first row wins with a warning.
TEST_F(PlatformHelperTest, SettingsTableTakesSecondAndThirdCells) {
    auto configs = PlatformHelper::ParseSettings(
        "store page,store_url,https://store.example/app \r\n"
        "two,cells\n"
        "\n"
        "x, spaced key ,  value  \n"
        "first,dup,one\n"
        "again,dup,two\n"
        "later,after_dup,kept,extra\n");
    EXPECT_EQ(configs,
              (std::map<std::string, std::string, std::less<>>{{"store_url", "https://store.example/app"},
                                                               {" spaced key ", "value"},
                                                               {"dup", "one"},
                                                               {"after_dup", "kept"}}));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "key \"dup\" appears again"));
}

// string_configs is an optional: before a table is set, a lookup gives an empty string, the same
// answer as for an unknown key.
TEST_F(PlatformHelperTest, ReadConfigBeforeAndAfterTheTable) {
    EXPECT_EQ(PlatformHelper::ReadConfig("store_url"), "");
    PlatformHelper::string_configs = PlatformHelper::ParseSettings("a,store_url,https://s\n");
    EXPECT_EQ(PlatformHelper::ReadConfig("store_url"), "https://s");
    EXPECT_EQ(PlatformHelper::ReadConfig("unknown"), "");
}

TEST_F(PlatformHelperTest, OnlyHttpsStoreLinksOpen) {
    // Without a table there is no link, and the call must simply do nothing. It counts towards the
    // empty list checked below.
    PlatformHelper::RateApp();  // no table yet
    PlatformHelper::string_configs = PlatformHelper::ParseSettings("a,store_url,http://plain.example\n");
    PlatformHelper::JoinMarket();
    PlatformHelper::string_configs = PlatformHelper::ParseSettings("a,store_url,javascript:alert(1)\n");
    PlatformHelper::RateApp();
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "only https pages open"));

    PlatformHelper::string_configs = PlatformHelper::ParseSettings("a,store_url,https://store.example/app\n");
    PlatformHelper::RateApp();
    PlatformHelper::JoinMarket();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://store.example/app", "https://store.example/app"}));
}

TEST_F(PlatformHelperTest, SendEmailNeedsAPlainAddressAndEscapesItsParts) {
    PlatformHelper::string_configs =
        PlatformHelper::ParseSettings("m,support_email,support@marivex.example\n");
    PlatformHelper::SendEmail("Marivex 1.0 & more?", "line one\nline 2: 100%");
    ASSERT_EQ(Opened().size(), 1u);
    // Subject and body are percent-encoded, because a raw & or ? would be read as part of the
    // mailto syntax. Here & becomes %26, ? becomes %3F, the line break %0A and the percent sign
    // itself %25.
    EXPECT_EQ(Opened()[0],
              "mailto:support@marivex.example?subject=Marivex%201.0%20%26%20more%3F"
              "&body=line%20one%0Aline%202%3A%20100%25");

    // Each entry breaks the address in another way: empty, no @, two of them, nothing before it, a
    // space, or characters that would add mail headers or markup. The count stays at the 1 left by
    // the valid mail above.
    for (const char* bad : {"", "nobody", "a@b@c", "@x", "a b@x", "a@x?cc=evil@y", "a@x&body=z", "<a@x>"}) {
        PlatformHelper::string_configs =
            PlatformHelper::ParseSettings(std::string("m,support_email,") + bad + "\n");
        PlatformHelper::SendEmail("s", "b");
    }
    EXPECT_EQ(Opened().size(), 1u);
}

// The limit is inclusive: 3072 still takes the low-memory root, and 3073 is the first value to
// take the classic one.
TEST_F(PlatformHelperTest, BundleRootFollowsMemory) {
    EXPECT_EQ(PlatformHelper::GetBundleRootPath(3072), "Marivex-3d-Low-Memory-GooglePlay");
    EXPECT_EQ(PlatformHelper::GetBundleRootPath(1024), "Marivex-3d-Low-Memory-GooglePlay");
    EXPECT_EQ(PlatformHelper::GetBundleRootPath(3073), "Marivex-3d-Classic-GooglePlay");
    EXPECT_EQ(PlatformHelper::GetPlatformString(), "GooglePlay");
    EXPECT_EQ(PlatformHelper::GetPlatformName(), "Android");
}

// Unlike the settings table, the key is in the first cell here and the value in the second. Values
// are trimmed, a row without a comma is skipped, further cells are ignored and the first of two
// equal keys wins, which leaves three entries.
TEST_F(PlatformHelperTest, StringsTableAndRemoteOverrides) {
    PlatformStringHelper::string_configs = PlatformStringHelper::ParseStrings(
        "bannerView,  sim-bannerView  \r\n"
        "no comma here\n"
        "rewardedAd,sim-rewardedAd,ignored\n"
        "rewardedAd,second\n"
        "AppOpenAd,sim-AppOpenAd\n");
    EXPECT_EQ(PlatformStringHelper::string_configs.size(), 3u);
    EXPECT_EQ(PlatformStringHelper::GetString("bannerView"), "sim-bannerView");
    EXPECT_EQ(PlatformStringHelper::GetString("rewardedAd"), "sim-rewardedAd");
    EXPECT_EQ(PlatformStringHelper::GetString("missing"), "");

    // A remote value takes precedence over the table without changing it, so the table remains the
    // fallback.
    FirebaseHelper::LoadDefaults(R"({"bannerView": "remote-banner", "AppOpenAd": ""})");
    EXPECT_EQ(PlatformStringHelper::GetString("bannerView"), "remote-banner");
    EXPECT_EQ(PlatformStringHelper::GetString("AppOpenAd"), "sim-AppOpenAd");  // empty remote: the table
    EXPECT_EQ(PlatformStringHelper::TableName(), "string_googleplay.csv");
}

TEST_F(PlatformHelperTest, ScreenOffsetTop) {
    // Maps a phone model to its usable height for each screen width.
    ScreenSizeHelper::LoadDocument(
        R"({"Demo Notch Phone": {"1080": 2200, "720": 1500}, "Short Phone": {"1080": 2500}})");
    struct Case {
        const char* what;
        ScreenSizeHelper::Screen screen;
        float top;
    };
    // The screen values are width, full height, top of the safe area, and model. A system inset is
    // used first: 2340 - 2260 = 80. With no inset the table decides: 2340 - 2200 = 140. A usable
    // height of 2500 on a 2340 screen would give -160, so the result is 0.
    const Case cases[] = {
        {"table entry for the width", {1080, 2340, 2340, "Demo Notch Phone"}, 140},
        {"width absent from the entry", {1440, 2340, 2340, "Demo Notch Phone"}, 0},
        {"model absent", {1080, 2340, 2340, "Other Phone"}, 0},
        {"usable height above the screen", {1080, 2340, 2340, "Short Phone"}, 0},
        {"system inset wins over the table", {1080, 2340, 2260, "Demo Notch Phone"}, 80},
        {"safe area above the screen reads as no inset", {1080, 2340, 2400, "Demo Notch Phone"}, 140},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ScreenSizeHelper::ScreenOffsetTop(c.screen), c.top) << c.what;
    EXPECT_FLOAT_EQ(ScreenSizeHelper::ScreenOffsetBottom(), 0);
}

TEST_F(PlatformHelperTest, SafeAreaDocumentFailuresKeepWhatWasRead) {
    ScreenSizeHelper::LoadDocument("null");
    EXPECT_TRUE(ScreenSizeHelper::screen_heights.empty());
    ScreenSizeHelper::LoadDocument("{ not json");
    EXPECT_TRUE(ScreenSizeHelper::screen_heights.empty());
    // B is not an object of heights, so reading stops there with a warning. A, read before it,
    // stays, while C is left out although its own entry is well formed.
    ScreenSizeHelper::LoadDocument(R"({"A": {"1080": 2000}, "B": 7, "C": {"1080": 2100}})");
    EXPECT_EQ(ScreenSizeHelper::screen_heights.size(), 1u);
    EXPECT_TRUE(ScreenSizeHelper::screen_heights.count("A"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "phone_safe_area.json"));
}

}  // namespace
