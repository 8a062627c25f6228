// The store-version check: which dialog an app version gets, the table's bad forms, and
// the two dialogs' answers.

#include <string>

#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/VersionNumber.hpp"
#include "platform/ScriptedUrls.hpp"
#include "screens/MessageScene.hpp"
#include "services/ApplicationVersionHelper.hpp"

namespace {

using Dialog = ApplicationVersionHelper::Dialog;

// A text that does not parse is recorded as a failure and gives an empty list, so the remaining
// cases still run.
std::vector<long long> V(const char* text) {
    auto v = VersionNumber::Parse(text);
    EXPECT_TRUE(v) << text;
    return v.value_or(std::vector<long long>{});
}

class VersionCheckTest : public ServicesTest {
protected:
    // Answers for the version table alone; the lambda holds a copy of the text because it is
    // called after this method has returned.
    void UseTable(const std::string& table) {
        TableAsset::SetSourceForTests([table](std::string_view name) -> std::optional<std::string> {
            if (name == ApplicationVersionHelper::kTable) return table;
            return std::nullopt;
        });
    }
    // Invokes the click handler directly, past the event system, so it also works on a dialog that
    // lies under another screen. The assertion leaves only this method, not the calling test.
    static void Press(BaseScene* scene, const char* path) {
        mx::Node* n = scene->node()->Find(path);
        ASSERT_NE(n, nullptr) << path;
        n->GetComponent<mx::Button>()->onClick.Invoke();
    }
};

}  // namespace

TEST(VersionDecision, OlderAppsAreOfferedAnUpdateAndThoseBelowTheMinimumAreForced) {
    // at_start is the answer with the last argument of Decide false, after_deal with it true. For
    // latest 1.3.0 and minimum 1.2.0, app 1.2.5 is behind but not below the minimum, so it gets
    // Optional at the start and nothing after a deal. Parts compare as numbers, so 1.9 is below
    // 1.10.
    const struct {
        const char *latest, *minimum, *app;
        Dialog at_start, after_deal;
    } cases[] = {
        {"1.3.0", "1.2.0", "1.3.0", Dialog::None, Dialog::None},
        {"1.3.0", "1.4.0", "1.3.0", Dialog::None, Dialog::None},  // latest = app, whatever the minimum
        {"1.3.0", "1.2.0", "1.2.5", Dialog::Optional, Dialog::None},
        {"1.3.0", "1.3.0", "1.2.9", Dialog::Forced, Dialog::Forced},
        {"1.10", "1.0", "1.9", Dialog::Optional, Dialog::None},  // numbers, not text
        {"1.2.0", "1.2.0", "1.2", Dialog::Forced, Dialog::Forced},  // a missing part is lower
        {"1.0", "0.9", "0.9.5", Dialog::Optional, Dialog::None},
        {"1.0", "0.9", "0.8", Dialog::Forced, Dialog::Forced},
    };
    for (const auto& c : cases) {
        const ApplicationVersionHelper::Versions v{V(c.latest), V(c.minimum)};
        EXPECT_EQ(ApplicationVersionHelper::Decide(v, V(c.app), false), c.at_start) << c.latest << " " << c.app;
        EXPECT_EQ(ApplicationVersionHelper::Decide(v, V(c.app), true), c.after_deal) << c.latest << " " << c.app;
    }
    // One part, five parts, an empty part, a negative one, a trailing space, a leading letter and
    // an empty text are all refused.
    for (const char* bad : {"1", "1.2.3.4.5", "1..2", "1.-2", "1.2 ", "v1.2", ""})
        EXPECT_FALSE(VersionNumber::Parse(bad)) << bad;
}

TEST_F(VersionCheckTest, AShortOrBadTableMeansNoCheck) {
    const struct {
        const char* table;
        const char* line;
    } cases[] = {
        {"latest,1.3\n", "needs the latest and the minimum"},
        {"latest,1.3\nminimum,abc\n", "\"minimum,abc\" holds no version"},
        {"latest\nminimum,1.0\n", "holds no version"},
    };
    // 0.1 is below every version in these tables, so an accepted table would bring up a dialog;
    // the false results come from the tables.
    AssetbundleHelper::SetApplicationVersion("0.1");
    for (const auto& c : cases) {
        EXPECT_FALSE(ApplicationVersionHelper::ParseTable(c.table)) << c.table;
        EXPECT_TRUE(AppHarness::LogContains(c.line)) << c.table;
        UseTable(c.table);
        EXPECT_FALSE(ApplicationVersionHelper::CheckApplicationVersion(false));
    }
    // Blank lines are skipped, cells trimmed, and a third cell or a further line ignored. The
    // first two filled lines give the latest and the minimum, in that order.
    const auto ok = ApplicationVersionHelper::ParseTable("\nlatest, 1.3 \n\nminimum,1.2,x\nignored\n");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->latest, V("1.3"));
    EXPECT_EQ(ok->minimum, V("1.2"));
    TableAsset::SetSourceForTests([](std::string_view) { return std::nullopt; });
    EXPECT_FALSE(ApplicationVersionHelper::CheckApplicationVersion(false));
    // A refused version leaves the earlier one in place.
    EXPECT_FALSE(AssetbundleHelper::SetApplicationVersion("1.x"));
    EXPECT_EQ(AssetbundleHelper::ApplicationVersion(), "0.1");
}

TEST_F(VersionCheckTest, TheOptionalDialogClosesItselfAndTheForcedOneOnlyLeadsToTheStore) {
    LoadShippedContent();
    PlatformHelper::string_configs = {{{"store_url", "https://store.example/marivex"}}};
    UseTable("latest,1.0\nminimum,0.9\n");

    // 0.9.5 lies between the minimum 0.9 and the latest 1.0, which makes the dialog optional.
    AssetbundleHelper::SetApplicationVersion("0.9.5");
    ASSERT_TRUE(ApplicationVersionHelper::CheckApplicationVersion(false));
    auto* optional = dynamic_cast<MessageScene*>(MySceneManager::GetDefault()->GetTopScene());
    ASSERT_NE(optional, nullptr);
    EXPECT_EQ(optional->node()->name, "application_version_scene(Clone)");
    harness->Seconds(1);
    // Another screen over it: its close still closes the dialog, not the top screen.
    auto* above = MySceneManager::GetDefault()->Popup<BaseScene>("waiting_scene.prefab");
    ASSERT_NE(above, nullptr);
    Press(optional, "main_canvas/root/title_background/close_button");
    harness->Seconds(1);
    // Only the covering screen may remain; closing whatever is on top would have left the dialog
    // instead.
    EXPECT_EQ(MySceneManager::GetDefault()->GetScenes(), std::vector<BaseScene*>{above});
    MySceneManager::GetDefault()->Clear({});
    harness->Frames(2);
    EXPECT_FALSE(ApplicationVersionHelper::CheckApplicationVersion(true)) << "after a deal: forced only";

    // 0.8 is below the minimum of 0.9, so the dialog comes even after a deal.
    AssetbundleHelper::SetApplicationVersion("0.8");
    ASSERT_TRUE(ApplicationVersionHelper::CheckApplicationVersion(true));
    auto* forced = dynamic_cast<MessageScene*>(MySceneManager::GetDefault()->GetTopScene());
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->node()->Find("main_canvas/root/title_background/close_button"), nullptr);
    harness->Seconds(1);
    Press(forced, "main_canvas/root/sure_button");
    // Neither the button nor the back key may close this dialog: the button opens the store page
    // once, and the same scene is still on top a second later.
    harness->Input().PressBack();
    harness->Seconds(1);
    EXPECT_EQ(services.urls->Opened(), std::vector<std::string>{"https://store.example/marivex"});
    EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene(), forced);
    PlatformHelper::string_configs.reset();
}
