// The shipped content of the platform services: the rating and version tables, the faces
// of the star dialog, and the screens with the elements their code looks for.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/ui/InputField.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/VersionNumber.hpp"
#include "services/ApplicationVersionHelper.hpp"
#include "services/RateScene.hpp"
#include "services/WaitingVideoScene.hpp"

TEST_F(ServicesTest, TheShippedTablesFacesAndScreensHoldWhatTheServicesRead) {
    // No table source is set for this test, so the tables read below are the shipped ones.
    LoadShippedContent();
    const std::vector<int>& thresholds = MyRateHelper::RatePlayNumbers();
    ASSERT_FALSE(thresholds.empty());
    // A cell that is not a number reads as 0, so this also catches a bad first line, which would
    // ask the player before any win.
    EXPECT_GE(thresholds.front(), 1);
    // Thresholds are used up one by one, so each must be above the one before. With 5, 20, 20 the
    // prompt would open at 20 wins and again at the next check.
    for (std::size_t i = 1; i < thresholds.size(); ++i) EXPECT_GT(thresholds[i], thresholds[i - 1]);

    const auto table = TableAsset::Text(ApplicationVersionHelper::kTable);
    ASSERT_TRUE(table);
    const auto versions = ApplicationVersionHelper::ParseTable(*table);
    ASSERT_TRUE(versions);
    // An app at the latest version gets no dialog whatever the minimum, so a minimum above the
    // latest could not be enforced on it.
    EXPECT_LE(VersionNumber::Compare(versions->minimum, versions->latest), 0);

    // Found by the exact names the rating code asks for.
    for (int stars = 1; stars <= 5; ++stars) EXPECT_TRUE(RateScene::LoadExpression(stars)) << stars;
    // Guards against one sprite being returned for different star counts.
    EXPECT_NE(RateScene::LoadExpression(1), RateScene::LoadExpression(3));

    // These paths start below the template's own root, because Find is called on the made node and
    // not on the scene.
    const struct {
        std::string_view name;
        std::vector<std::string_view> paths;
    } screens[] = {
        {WaitingVideoScene::kTemplate,
         {WaitingVideoScene::kSkipPath, "main_canvas/background_button/loading_icon",
          "main_canvas/background_button/loading_label", "main_canvas/background_button/skip_button/label"}},
        {MyRateHelper::kRateTemplate,
         {RateScene::kStarsPath, RateScene::kClosePath, RateScene::kExpressionPath, "main_canvas/root/title",
          "main_canvas/root/message", "main_canvas/root/rate_button/label", "main_canvas/root/rate_button/default_label",
          "main_canvas/root/play_lights/5/light", "main_canvas/root/play_lights/5/light_bg"}},
        {MyRateHelper::kFeedbackTemplate,
         {"main_canvas/root/InputField", "main_canvas/root/submit_button/label",
          "main_canvas/root/submit_button/default_label", "main_canvas/root/close_button", "main_canvas/root/expression"}},
        {ApplicationVersionHelper::kOptionalTemplate,
         {"main_canvas/root/sure_button", "main_canvas/root/title_background/close_button"}},
        {ApplicationVersionHelper::kForcedTemplate, {"main_canvas/root/sure_button"}},
    };
    for (const auto& screen : screens) {
        auto asset = LoaderHelper::GetAsset<mx::Template>(screen.name);
        ASSERT_TRUE(asset) << screen.name;
        mx::Node* made = asset->Instantiate();
        for (std::string_view path : screen.paths) EXPECT_NE(made->Find(path), nullptr) << screen.name << " " << path;
        // Only the form has a text field. Its limit, its line type and its links to the text and
        // placeholder are set in the template, so they are checked on the made field.
        if (screen.name == MyRateHelper::kFeedbackTemplate) {
            auto* field = made->Find("main_canvas/root/InputField")->GetComponent<mx::InputField>();
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->characterLimit, 500);
            EXPECT_EQ(field->lineType, mx::InputField::LineType::MultiLineNewline);
            EXPECT_TRUE(field->textComponent && field->placeholder);
        }
        // Removed before the next template is made, so the screens do not pile up in the scene.
        mx::Destroy(made);
    }
}
