/*
 * Tests how UIProgress turns a value and a maximum into a fraction from 0 to 1 and shows it
 * through a bar and a title. The fixture builds a small node tree and binds it to the component;
 * most tests then change its fields, call a setter or Refresh(), and read back the bar's size, the
 * image's fill or the label's text. The animation test steps the harness through time, and the
 * last one builds its nodes from a JSON template instead.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/UIProgress.hpp"
#include "support/AppHarness.hpp"

namespace {

class UIProgressTest : public ::testing::Test {
protected:
    UIProgressTest() {
        mx::Node* root = mx::Node::Create("progress");
        bar_node = mx::Node::Create("bar", root);
        // The width of 50 is neither the minimum nor the maximum set below, so a test can tell
        // whether the bar was resized.
        bar_node->size = {50, 30};
        title = mx::Node::Create("title", root)->AddComponent<mx::Label>();
        progress = root->AddComponent<UIProgress>();
        progress->Bar = bar_node;
        progress->MinSizeDelta = {20, 30};
        progress->MaxSizeDelta = {220, 30};
        progress->Title = title;
    }
    // Declared as a member so that it exists before the constructor body creates nodes.
    AppHarness h;
    mx::Node* bar_node;
    mx::Label* title;
    UIProgress* progress;
};

TEST_F(UIProgressTest, ProgressIsTheClampedFractionOfTheMaximum) {
    // Value() reads back the clamped fraction times the maximum: 1.7 becomes 1, and 1 * 10 is 10.
    progress->SetMaxValue(10);
    progress->SetProgress(1.7f);
    EXPECT_FLOAT_EQ(progress->Value(), 10);  // the maximum is stored
    progress->SetProgress(-1);
    EXPECT_FLOAT_EQ(progress->Value(), 0);
    // A maximum of 0 leaves nothing to divide by, so the fraction is 1 for the value 3 and 0 for
    // the value 0.
    progress->SetMaxValue(0);
    progress->SetValue(3);
    EXPECT_FLOAT_EQ(progress->Progress(), 1);  // no maximum: any value is full
    progress->SetValue(0);
    EXPECT_FLOAT_EQ(progress->Progress(), 0);
}

TEST_F(UIProgressTest, ASizeBarShowsAtLeastItsMinimumOnceAboveZero) {
    // Above zero the width is minimum + progress * (maximum - minimum): 20 + 0.005 * 200 = 21 and
    // 20 + 0.5 * 200 = 120. Zero is a case apart and gives 0, not 20.
    const struct {
        float progress;
        float width;
    } cases[] = {{0, 0}, {0.005f, 21}, {0.5f, 120}, {1, 220}};
    for (const auto& c : cases) {
        progress->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(bar_node->size.x, c.width) << c.progress;
        EXPECT_FLOAT_EQ(bar_node->size.y, 30) << "the other axis keeps its size";
    }
    progress->Axis = UIProgress::AxisType::Vertical;
    // The same sum on the other axis: 10 + 0.5 * 100 = 60.
    progress->MinSizeDelta = {0, 10};
    progress->MaxSizeDelta = {0, 110};
    progress->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(bar_node->size.y, 60);
}

TEST_F(UIProgressTest, TheTitleShowsValuePercentOrDecimal) {
    progress->SetMaxValue(10);
    // 7.9 must show as 7: the title cuts the fraction off and does not round.
    progress->SetValue(7.9f);
    EXPECT_EQ(title->GetText(), "7/10");
    progress->TitleType = UIProgress::ProgressTitleType::Decimal;
    progress->SetValue(5);
    EXPECT_EQ(title->GetText(), "0.50");
    progress->TitleType = UIProgress::ProgressTitleType::Percent;
    // The value stays at 5, so Refresh() is what redraws the title in the new format.
    progress->Refresh();
    // The percent format brings a sign of its own, and the title adds one.
    EXPECT_EQ(title->GetText().substr(0, 5), "50.00");
    EXPECT_EQ(title->GetText().back(), '%');
    EXPECT_NE(title->GetText().find("%%"), std::string::npos);
}

TEST_F(UIProgressTest, AFillBarSetsItsImagesFillAmount) {
    // Added to the node already bound as Bar, which is where the component has to find it.
    auto* image = bar_node->AddComponent<mx::Image>();
    progress->BarType = UIProgress::ProgressBarType::Fill;
    progress->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(image->GetFillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(bar_node->size.x, 50) << "the rect is left alone";
}

TEST_F(UIProgressTest, DoProgressAnimatesOnGameTimeAndDiesWithItsComponent) {
    // With linear easing, half the time means half the way; the tolerance allows for whole frames.
    progress->DoProgress(1, 1).SetEase(mx::Ease::Linear);
    h.Seconds(0.5);
    EXPECT_NEAR(progress->Progress(), 0.5f, 0.05f);
    // The tween is found by the component's instance id. Left alive, it would reach 1 within the
    // next second.
    mx::Tweens::KillTarget(static_cast<std::int64_t>(progress->InstanceId()));
    h.Seconds(1);
    EXPECT_NEAR(progress->Progress(), 0.5f, 0.05f) << "killing the component's tweens stops it";
}

TEST_F(UIProgressTest, ATemplateBindsTheBarByReference) {
    GameTypes::Register();
    // The image starts full and the bar stands at 1 of 4, so a fill of 0.25 shows that the
    // reference to the sibling node was resolved and the loaded values applied.
    auto t = mx::Template::Parse(R"({"children": [
        {"name": "fill", "components": [{"type": "Image", "image_type": "filled", "fill_amount": 1}]},
        {"name": "bar", "components": [{"type": "UIProgress", "Bar": {"ref": "fill"}, "ProgressBarType": "Fill",
                                        "MaxValue": 4, "Value": 1}]}]})",
                                 "bar.prefab");
    ASSERT_TRUE(t);
    mx::Node* copy = t->Instantiate();
    auto* fill = copy->Find("fill")->GetComponent<mx::Image>();
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.25f);
}

}  // namespace
