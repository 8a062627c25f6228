/*
 * Runs the toast, gray look, path lookup, button, fade, shake, curved move and scroll centring
 * helpers on small node trees. The fixture loads the common bundle before a test body runs and
 * unloads it afterwards. A test builds its nodes, calls a helper, steps time through h and then
 * reads the components back, so most checks depend on how much time has been stepped so far.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Shadow.hpp"
#include "framework/IGrayable.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/SceneFixture.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIEffectHelper.hpp"
#include "framework/UIExtensions.hpp"

namespace {

class ExtensionTest : public SceneFixture {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, which is why
    // TearDown checks the pointer before unloading.
    void SetUp() override {
        common_ = mx::AssetBundles::LoadFromFile(std::filesystem::path(MX_DATA_DIR) / "common.assetbundle");
        ASSERT_TRUE(common_) << "the build packs the common bundle";
    }
    void TearDown() override {
        if (common_) mx::AssetBundles::Unload(common_, true);
    }
    // Searches afresh on each call, so a null result means that no toast is up at that moment. The
    // tests use it that way to prove a toast has gone.
    static mx::Node* ToastNode() {
        mx::Node* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder)->node();
        return overlay->Find("toast_message_ui(Clone)");
    }
    std::shared_ptr<mx::AssetBundle> common_;
};

// A label-like component with a gray look of its own.
class GrayProbe : public mx::Component, public IGrayable {
public:
    // Starts at -1 so that a 0 or 1 proves SetGray really reached this component.
    int gray = -1;
    void SetGray(bool g) override { gray = g ? 1 : 0; }
};

}  // namespace

TEST_F(ExtensionTest, ToastShowsOneAtATime) {
    MemoryStringExtensions::showAsToast("first");
    mx::Node* toast = ToastNode();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetComponentInChildren<mx::Label>(true)->GetText(), "first");
    h.Seconds(1);
    MemoryStringExtensions::showAsToast("second");
    EXPECT_EQ(toast->GetComponentInChildren<mx::Label>(true)->GetText(), "first") << "dropped, not queued";
    // 1 + 1.3 = 2.3 s have now passed since the first toast, just over its 2.2 s.
    h.Seconds(1.3);
    EXPECT_EQ(ToastNode(), nullptr) << "gone after 2.2 s";
    MemoryStringExtensions::showAsToast("third");
    ASSERT_NE(ToastNode(), nullptr);
    EXPECT_EQ(ToastNode()->GetComponentInChildren<mx::Label>(true)->GetText(), "third");
}

TEST_F(ExtensionTest, ToastMarkIsFreedOnEveryPath) {
    // The prefab does not exist, so nothing is shown. If the showing mark stayed set after that
    // failed load, the next toast would be dropped as a second one.
    MemoryStringExtensions::showAsToast("lost", "no_such_toast.prefab");
    EXPECT_FALSE(MemoryStringExtensions::IsToastShowing());
    MemoryStringExtensions::showAsToast("shown");
    ASSERT_NE(ToastNode(), nullptr);
    // Removes the toast from outside, long before its 2.2 s are up, so the mark cannot depend on
    // the toast reaching its normal end.
    mx::Destroy(ToastNode());
    h.Frames(2);
    EXPECT_FALSE(MemoryStringExtensions::IsToastShowing()) << "destroyed early";
    MemoryStringExtensions::showAsToast("again");
    EXPECT_NE(ToastNode(), nullptr);
}

TEST_F(ExtensionTest, MaterialsSetTheLookOfWholeSubtrees) {
    mx::Node* top = mx::Node::Create("top");
    mx::Node* hidden = mx::Node::Create("hidden", top);
    hidden->SetActive(false);
    auto* image = hidden->AddComponent<mx::Image>();
    auto* probe = mx::Node::Create("label", top)->AddComponent<GrayProbe>();

    TransformExtension::SetGrayTransform(top, "gray_material.mat");
    EXPECT_TRUE(image->GetGray()) << "inactive nodes too";
    EXPECT_EQ(probe->gray, 1);
    // A different material takes the gray off again; the look follows the name passed in and does
    // not stay once set.
    TransformExtension::SetGrayTransform(top, "assets/builds/common/materials/poker_shader.mat");
    EXPECT_FALSE(image->GetGray());
    // Gray is put back first, otherwise the empty name would have nothing to clear and the checks
    // below would prove nothing.
    TransformExtension::SetGrayTransform(top, "gray_material.mat");
    TransformExtension::SetGrayTransform(top, "");
    EXPECT_FALSE(image->GetGray()) << "an empty name clears the look";
    EXPECT_EQ(probe->gray, 0);
    // Nothing is checked afterwards: a null root only has to return without crashing.
    TransformExtension::SetGrayTransform(nullptr, "gray_material.mat");
}

TEST_F(ExtensionTest, LookupsByPath) {
    mx::Node* top = mx::Node::Create("top");
    mx::Node* a = mx::Node::Create("a", top);
    mx::Node* b = mx::Node::Create("b", a);
    mx::Node* c = mx::Node::Create("c", top);
    b->AddComponent<mx::Image>();
    // A node is listed after its own children, so b comes before its parent a, then c follows. The
    // root itself is left out.
    EXPECT_EQ(TransformExtension::GetAllChilds(top), (std::vector<mx::Node*>{b, a, c}));
    EXPECT_EQ(TransformExtension::GetChilds(top), (std::vector<mx::Node*>{a, c}));

    mx::Image* found = nullptr;
    EXPECT_TRUE(TransformExtension::FindType(top, "a/b", found));
    EXPECT_NE(found, nullptr);
    // Node a exists but has no Image. This overload then returns false and also resets the out
    // parameter, which still held the Image of b. The callback overload differs: it returns true
    // as soon as the node exists.
    EXPECT_FALSE(TransformExtension::FindType(top, "a", found));
    EXPECT_EQ(found, nullptr);
    int calls = 0;
    EXPECT_TRUE(TransformExtension::FindType<mx::Image>(top, "c", [&](mx::Image*) { ++calls; }))
        << "the child exists, without the component";
    EXPECT_FALSE(TransformExtension::FindType<mx::Image>(top, "missing", [&](mx::Image*) { ++calls; }));
    EXPECT_FALSE(TransformExtension::FindType<mx::Image>(nullptr, "a/b", [&](mx::Image*) { ++calls; }));
    EXPECT_TRUE(TransformExtension::FindType<mx::Image>(top, "a/b", [&](mx::Image*) { ++calls; }));
    // Of the four callback lookups only "a/b" has both the node and the Image, so the callback ran
    // once.
    EXPECT_EQ(calls, 1);

    TransformExtension::DestroyChild(top);
    h.Frames(1);
    EXPECT_EQ(top->ChildCount(), 0u);
}

TEST_F(ExtensionTest, ButtonBandingIsOneShot) {
    mx::Node* n = mx::Node::Create("button");
    auto* button = n->AddComponent<mx::Button>();
    int other = 0, first = 0, second = 0;
    button->onClick.AddListener([&] { ++other; });
    // Adding a second one-shot listener does not replace the first: both run on the first click
    // and neither on the second, while the plain listener runs on both.
    UIExtensions::ButtonBanding(button, [&] { ++first; });
    UIExtensions::ButtonBanding(button, [&] { ++second; });
    UIExtensions::ButtonBanding(nullptr, [&] { ++first; });
    button->onClick.Invoke();
    button->onClick.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other, 2);
}

TEST_F(ExtensionTest, SubtreeFadeGivesTextsAndTheirShadowsShorterTimes) {
    mx::Node* top = mx::Node::Create("top");
    auto* image = mx::Node::Create("image", top)->AddComponent<mx::Image>();
    mx::Node* text_node = mx::Node::Create("text", top);
    auto* text = text_node->AddComponent<mx::Label>();
    auto* shadow = text_node->AddComponent<mx::Shadow>();
    mx::Node* off = mx::Node::Create("off", top);
    auto* hidden = off->AddComponent<mx::Image>();
    off->SetActive(false);
    // The 0.8 s given is the image's time; shadows get 0.2 s and texts 0.4 s. With linear easing
    // the text is near 1 - 0.25 / 0.4 = 0.375 at the first stop, and the image near 1 - 0.45 / 0.8
    // = 0.44 at the second.
    UIExtensions::DOGraphicFade(top, 1, 0, 0.8f).SetEase(mx::Ease::Linear);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 1);
    h.Seconds(0.25);
    EXPECT_FLOAT_EQ(shadow->GetEffectColor().a, 0) << "shadows: a quarter";
    EXPECT_GT(text->GetAlpha(), 0);
    h.Seconds(0.2);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0) << "texts: half";
    EXPECT_GT(image->GetAlpha(), 0);
    h.Seconds(0.4);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 0);
    EXPECT_FLOAT_EQ(hidden->GetAlpha(), 1) << "inactive nodes are left alone";

    // Counts from 0 to 30 in 0.3 s, with 50 as the fixed part after the slash.
    UIExtensions::DOText(text, 0, 30, 50, 0.3f);
    h.Seconds(0.4);
    EXPECT_EQ(text->GetText(), "30/50");
}

TEST_F(ExtensionTest, ShakeRotateEndsWhereItStarted) {
    mx::Node* n = mx::Node::Create("n");
    n->rotation_z = 15;
    TransformExtension::DOShakeRotateZ(n, 10, 3, 0.6f);
    float lowest = 15, highest = 15;
    for (int i = 0; i < 60; ++i) {
        h.Frames(1);
        lowest = std::min(lowest, n->rotation_z);
        highest = std::max(highest, n->rotation_z);
    }
    EXPECT_NEAR(n->rotation_z, 15, 1e-3);
    // A swing of 10 around 15 peaks at 25 and 5. The limits of 24 and 6 leave one degree, because
    // frames may not land exactly on a peak.
    EXPECT_GT(highest, 24);
    EXPECT_LT(lowest, 6) << "three half waves swing both ways";
}

TEST_F(ExtensionTest, CurvedMoveKeepsItsDepthAndBendsAside) {
    mx::Node* n = mx::Node::Create("n");
    n->position = {0, 0, 5};
    // The target's depth of -9 is ignored: z stays at 5 in every frame, and only x and y follow
    // the curve.
    TransformExtension::DOLocalBeizer(n, mx::Vec3{400, 0, -9}, 0.5f);
    float off_line = 0;
    for (int i = 0; i < 40; ++i) {
        h.Frames(1);
        off_line = std::max(off_line, std::abs(n->position.y));
        EXPECT_FLOAT_EQ(n->position.z, 5);
    }
    EXPECT_NEAR(n->position.x, 400, 1e-3);
    EXPECT_NEAR(n->position.y, 0, 1e-3);
    // The distance is 400, so the control point lies 40 aside. At the middle of a quadratic curve
    // it weighs 2 * 0.5 * 0.5 = 0.5, which gives 20.
    EXPECT_NEAR(off_line, 20, 1) << "control point 0.1 of the distance aside, so half of that at the middle";
}

TEST_F(ExtensionTest, CentringKeepsAnAxisWhoseContentFits) {
    mx::Node* view = mx::Node::Create("scroll");
    view->size = {400, 400};
    auto* scroll = view->AddComponent<mx::ScrollRect>();
    mx::Node* content = mx::Node::Create("content", view);
    // The room to scroll is 400 - 400 = 0 across and 1600 - 400 = 1200 down, so only y has
    // anywhere to go.
    content->size = {400, 1600};  // fits across, not down
    scroll->content = content;
    scroll->horizontal = false;
    mx::Node* item = mx::Node::Create("item", content);
    item->size = {100, 100};
    item->position = {0, 300, 0};
    h.Frames(1);
    const mx::Vec2 before = scroll->GetNormalizedPosition();
    // Working out the position is separate from moving there; CenterToSelected below has to end at
    // this same y once its 0.2 s are over.
    const mx::Vec2 want = TransformExtension::CenterToSelectedNormalizedPosition(item);
    EXPECT_FLOAT_EQ(want.x, before.x) << "no room across: kept";
    EXPECT_TRUE(want.y >= 0 && want.y <= 1);
    EXPECT_NE(want.y, before.y);
    TransformExtension::CenterToSelected(item, 0.2f);
    h.Seconds(0.3);
    EXPECT_NEAR(scroll->GetNormalizedPosition().y, want.y, 1e-3);
}
