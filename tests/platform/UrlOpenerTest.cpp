/*
 * Checks which addresses the URL opener agrees to launch, using a scripted opener that records
 * them. Opened() is the evidence: a refused address leaves no entry, while an accepted one is
 * entered even if the launch then fails.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "platform/ScriptedUrls.hpp"

using mx::platform::ScriptedUrls;
using mx::platform::UrlOpener;

TEST(UrlOpener, OnlyHttpsPagesOpen) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://marivex.example/privacy", true},
        {"HTTPS://marivex.example", true},
        {"https://marivex.example?x=1", true},
        {"http://marivex.example", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a b.example", false},
        {"https://marivex.example/\n--flag", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://marivex.example", false},
        {"", false},
    };
    mx::log::SetConsole(false);
    for (const auto& c : cases) {
        ScriptedUrls urls;
        EXPECT_EQ(urls.OpenUrl(c.url), c.opens) << c.url;
        EXPECT_EQ(urls.Opened().size(), c.opens ? 1u : 0u) << c.url;
    }
}

// Subject and body are percent-encoded because a bare & would end the subject and start a new
// field: & becomes %26, the newline %0A and % itself %25.
TEST(UrlOpener, MailGoesToOnePlainAddressWithEncodedParts) {
    mx::log::SetConsole(false);
    ScriptedUrls urls;
    ASSERT_TRUE(urls.OpenMail("support@marivex.example", "Hi & bye", "line 1\nline 2 100%"));
    EXPECT_EQ(urls.Opened().back(),
              "mailto:support@marivex.example?subject=Hi%20%26%20bye&body=line%201%0Aline%202%20100%25");
    for (const char* bad : {"", "support", "@marivex.example", "a@b@c.example", "a b@marivex.example",
                            "a@marivex.example?cc=x@y.example", "a@localhost", "a@marivex.example."})
        EXPECT_FALSE(urls.OpenMail(bad, "s", "b")) << bad;
    EXPECT_EQ(urls.Opened().size(), 1u);
}

TEST(UrlOpener, FailedLaunchIsReportedButStillRecorded) {
    mx::log::SetConsole(false);
    // Earlier warnings are dropped first, or the check at the end could match one from another
    // test.
    mx::log::ClearRecent();
    ScriptedUrls urls;
    urls.launch_succeeds = false;
    EXPECT_FALSE(urls.OpenUrl("https://marivex.example"));
    EXPECT_EQ(urls.Opened().size(), 1u);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "could not open"));
}
