/*
 * Checks how configuration values and analytics events pass through FirebaseHelper on scripted
 * platform services. A test ships a defaults document, sets what the remote configuration will
 * answer, calls Start and reads values back through the typed getters: a remote value that is not
 * empty comes first, then the default, then zero or no value. Defaults and scripted answers have
 * to be in place before Start, which loads them. Other cases cover number parsing, the install id
 * held in the preference store, and the defaults document shipped with the game.
 */
#include <string>

#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "engine/Guid.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "services/AnalyticsHelper.hpp"

class FirebaseHelperTest : public ServicesTest {
protected:
    // Starts the service on the scripted remote configuration and lets its answers arrive.
    void Start() {
        FirebaseHelper::Initialized();
        harness->Frames(3);
    }
};

TEST(FirebaseParse, NumbersReadTheEnUsWayAndWholeForInts) {
    struct Case {
        const char* text;
        float f;
        int i;
    };
    // ParseInt takes whole-number text only, so "3.0" and "1e3" give 0 where ParseFloat gives 3
    // and 1000. Outer spaces and a single sign are allowed. A comma, a hex prefix, a doubled sign,
    // inf and nan give 0 in both. Range is judged per type: 99999999999 fits a float but not an
    // int, and 1e99 fits neither.
    const Case cases[] = {
        {"3", 3, 3},      {" 12 ", 12, 12},
        {"+7", 7, 7},     {"-4", -4, -4},
        {"2.5", 2.5f, 0}, {"3.0", 3, 0},
        {"1e3", 1000, 0}, {"3,5", 0, 0},
        {"", 0, 0},       {"abc", 0, 0},
        {"inf", 0, 0},    {"nan", 0, 0},
        {"1e99", 0, 0},   {"99999999999", 1e11f, 0},
        {"+-1", 0, 0},    {"0x10", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(FirebaseHelper::ParseFloat(c.text), c.f) << '"' << c.text << '"';
        EXPECT_EQ(FirebaseHelper::ParseInt(c.text), c.i) << '"' << c.text << '"';
    }
}

TEST_F(FirebaseHelperTest, RemoteValuesWinOnlyWhenNotEmpty) {
    // Defaults of mixed JSON types are kept as text: true becomes "true" and 2.0 becomes "2". That
    // is why d reads as the integer 2 although the text "2.0" would parse to 0.
    Ship("remote_config_defaults.json", R"({"a": 3, "b": "x", "c": true, "d": 2.0})");
    services.remote_config->server = {{"a", "7"}, {"b", ""}};
    Start();
    EXPECT_TRUE(FirebaseHelper::fire_base_initialized);
    EXPECT_TRUE(services.analytics->collection_enabled);
    EXPECT_EQ(services.remote_config->last_cache_seconds, 0);
    EXPECT_EQ(FirebaseHelper::GetIntValue("a"), 7);
    EXPECT_EQ(FirebaseHelper::GetStringValue("b"), "x");  // an empty remote value never overrides
    EXPECT_EQ(FirebaseHelper::GetStringValue("c"), "true");
    EXPECT_EQ(FirebaseHelper::GetIntValue("d"), 2);  // whole numbers lose their ".0"
    // Only the string getter tells a missing key apart, with nullopt; the numeric getters answer
    // 0, just as they would for a stored 0.
    EXPECT_EQ(FirebaseHelper::GetStringValue("missing"), std::nullopt);
    EXPECT_EQ(FirebaseHelper::GetIntValue("missing"), 0);
    EXPECT_EQ(FirebaseHelper::GetFloatValue("missing"), 0);
}

TEST_F(FirebaseHelperTest, TextWithDecimalsReadsZeroAsAnInteger) {
    // Unlike a default, a remote value keeps its text, so "3.0" is not shortened to "3" and the
    // integer read gives 0.
    services.remote_config->server = {{"interstitialAdWithWinNumber", "3.0"}};
    Start();
    EXPECT_EQ(FirebaseHelper::GetIntValue("interstitialAdWithWinNumber"), 0);
    EXPECT_FLOAT_EQ(FirebaseHelper::GetFloatValue("interstitialAdWithWinNumber"), 3);
}

TEST_F(FirebaseHelperTest, UnavailableOrFailingServiceAnswersTheDefaults) {
    // The passes play an unavailable service, a fetch that fails and reads that fail. In each the
    // remote 9 must give way to the default 2, but only the unavailable service leaves
    // fire_base_initialized false.
    for (auto script : {0, 1, 2}) {
        // Each pass needs a reset helper and new scripted services, or the failure set in the pass
        // before would carry over.
        FirebaseHelper::ResetForTests();
        services = mx::platform::Services::UseScripted();
        Ship("remote_config_defaults.json", R"({"video_open_level": 2})");
        services.remote_config->server = {{"video_open_level", "9"}};
        if (script == 0) services.remote_config->available = false;
        if (script == 1)
            services.remote_config->fetch_answer = mx::platform::ScriptedRemoteConfig::FetchAnswer::Fails;
        if (script == 2) services.remote_config->reads_fail = true;
        Start();
        EXPECT_EQ(FirebaseHelper::GetIntValue("video_open_level"), 2) << script;
        EXPECT_EQ(FirebaseHelper::fire_base_initialized, script != 0) << script;
    }
}

TEST_F(FirebaseHelperTest, LevelUpIsSentAndLoggedOnlyOnceTheServiceRuns) {
    // An event logged before Start is dropped, not queued: after the second call the sent list
    // holds level 5 alone.
    FirebaseHelper::LogEventLevelUp(4);
    EXPECT_TRUE(services.analytics->sent.empty());
    EXPECT_FALSE(AppHarness::LogContains("[FirebaseAnalytics]"));
    Start();
    FirebaseHelper::LogEventLevelUp(5);
    ASSERT_EQ(services.analytics->sent.size(), 1u);
    EXPECT_EQ(services.analytics->sent[0], (mx::platform::AnalyticsEvent{"level_up", "level", 5}));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "[FirebaseAnalytics]level_up，level，5"));
}

TEST_F(FirebaseHelperTest, BrokenDefaultsDocumentIsReportedAndReadsAsNoDefaults) {
    FirebaseHelper::LoadDefaults("[1, 2]");
    EXPECT_TRUE(FirebaseHelper::remote_config_defaults.empty());
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "remote_config_defaults"));
    // Only the number is kept from this object; the list, the nested object and the null are left
    // out, hence a size of 1.
    FirebaseHelper::LoadDefaults(R"({"ok": 1, "list": [1], "obj": {}, "nothing": null})");
    EXPECT_EQ(FirebaseHelper::remote_config_defaults.size(), 1u);
}

TEST_F(FirebaseHelperTest, InstallIdIsMadeOnceAndKeptAcrossARestart) {
    // The first call makes the id and stores it under kPreferenceKey. Later calls, one of them
    // after a restart, must return the same text and not make a new one.
    const std::string first = AnalyticsHelper::GetDataHashCode();
    EXPECT_TRUE(mx::Guid::IsWellFormed(first)) << first;
    EXPECT_EQ(AnalyticsHelper::GetDataHashCode(), first);
    harness->Restart();
    EXPECT_EQ(AnalyticsHelper::GetDataHashCode(), first);
    EXPECT_EQ(mx::PreferenceStore::Current()->GetString(AnalyticsHelper::kPreferenceKey), first);
}

TEST_F(FirebaseHelperTest, ShippedDefaultsGiveEveryKeyTheGameReads) {
    // The shipped-data folder is global, so it is put back right after Start, when the defaults
    // are already in the map that the checks below read.
    const auto previous = mx::ShippedData::Dir();
    mx::ShippedData::SetDir(MX_SOURCE_DIR "/assets");
    Start();
    mx::ShippedData::SetDir(previous);
    const struct {
        const char* key;
        int value;
    } ints[] = {{"bannerAdWithWinNumber", 3},
                {"interstitialAdWithWinNumber", 2},
                {"openAdWithWinNumber", 3},
                {"firstAdWithLoading", 5},
                {"openAdWithLoading", 3},
                {"openAdWithIntervals", 30},
                {"interstitialAdIntervals", 60},
                {"interstitialAdWithLoading", 3},
                {"video_skip_waiting_seconds", 5},
                {"video_open_level", 2},
                {"level_completed_watch_video_open_level", 1}};
    for (const auto& k : ints) {
        ASSERT_TRUE(FirebaseHelper::remote_config_defaults.count(k.key)) << k.key;
        EXPECT_EQ(FirebaseHelper::GetIntValue(k.key), k.value) << k.key;
        EXPECT_FLOAT_EQ(FirebaseHelper::GetFloatValue(k.key), static_cast<float>(k.value)) << k.key;
    }
    // Unit ids default to "" so that the platform string table decides.
    for (const char* key :
         {"bannerView", "interstitial", "interstitialWithFirst", "AppOpenAd", "rewardedAd"}) {
        // The count check has to come first: operator[] inserts an empty string for a missing key,
        // which would then pass the comparison with "".
        ASSERT_TRUE(FirebaseHelper::remote_config_defaults.count(key)) << key;
        EXPECT_EQ(FirebaseHelper::remote_config_defaults[key], "") << key;
    }
    // The 11 numbers and five unit ids must be the whole map, so a key added to the shipped
    // document fails here until it is listed above.
    EXPECT_EQ(FirebaseHelper::remote_config_defaults.size(), std::size(ints) + 5);
}
