// The small components: the marquee's order, tap feedback with and without a button, the
// safe-area offset in canvas units, frame animation, the fade, the
// material wave and its cap, and the screen sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.hpp"
#include "engine/Input.hpp"
#include "engine/render/Material.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/SmallComponents.hpp"
#include "framework/TapFeedback.hpp"
#include "engine/UiTestScene.hpp"
#include "platform/DeviceProfile.hpp"
#include "support/UiTap.hpp"

namespace {

using uitest::MakeCanvas;
using uitest::MakePanel;
using uitest::ScreenOf;

// Adds to the scene fixture a record of the sounds asked for, taken from the audio helper's global
// listener.
class SmallComponentsTest : public SceneFixture {
protected:
    SmallComponentsTest() {
        MyAudioHelper::sound_listener = [this](std::string_view key) { sounds.emplace_back(key); };
    }
    ~SmallComponentsTest() override {
        // The listener captures this test object and the device profile is shared by the whole
        // process, so both must be reset before the next test.
        MyAudioHelper::sound_listener = nullptr;
        mx::platform::DeviceProfile::Set({});
    }
    int Played(const std::string& key) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), key));
    }
    static int Shown(mx::Node* parent) {
        int shown = -1;
        for (std::size_t i = 0; i < parent->ChildCount(); ++i)
            if (parent->GetChild(i)->ActiveSelf()) shown = shown < 0 ? static_cast<int>(i) : -2;
        return shown;
    }
    // A sprite without a texture; these tests tell sprites apart by name only.
    static std::shared_ptr<const mx::Sprite> Frame(const std::string& name) {
        return std::make_shared<mx::Sprite>(name, nullptr);
    }

    std::vector<std::string> sounds;
};

TEST_F(SmallComponentsTest, AMarqueeShowsOneChildAtATimeInTurn) {
    mx::Node* m = mx::Node::Create("marquee");
    for (int i = 0; i < 3; ++i) mx::Node::Create("child_" + std::to_string(i), m);
    m->AddComponent<Marquee>();
    h.Frames(1);
    EXPECT_EQ(Shown(m), 2) << "child 1 at start, child 2 at once after it";
    // Midway through each 0.2 s.
    h.Seconds(0.1);
    EXPECT_EQ(Shown(m), 2);
    // The index wraps after the last child: 2, then 0, 1, 2 and 0 again. Each check falls about
    // 0.1 s away from the nearest change.
    for (int want : {0, 1, 2, 0}) {
        h.Seconds(0.2);
        EXPECT_EQ(Shown(m), want);
    }

    mx::Node* empty = mx::Node::Create("empty");
    auto* none = empty->AddComponent<Marquee>();
    h.Seconds(0.5);
    EXPECT_EQ(none->show_dex, 0);
    // With no children even a direct call must leave the index at 0.
    none->ShowChild();
    EXPECT_EQ(none->show_dex, 0);
}

TEST_F(SmallComponentsTest, TapFeedbackWithoutAButton) {
    mx::Node* canvas = MakeCanvas("screen", 0);
    mx::Image* plain = MakePanel(canvas, "plain", {0, 0}, {300, 300});
    mx::Node* n = plain->node();
    // LightButton switches the child of this name on and off.
    mx::Node* light = mx::Node::Create("light_button", n);
    auto* image_button = n->AddComponent<ImageButton>();
    image_button->select_image = Frame("selected");
    n->AddComponent<ButtonSound>();
    n->AddComponent<LightButton>();
    h.Frames(1);
    EXPECT_FALSE(light->ActiveSelf()) << "hidden from the start";
    const auto sprite_before = plain->GetSprite();
    h.Input().Press(ScreenOf({0, 0}));
    h.Frames(1);
    EXPECT_EQ(plain->GetSprite(), sprite_before) << "ImageButton needs a button";
    // The sound and the light answer a press even without a button; only the image swap depends on
    // one.
    EXPECT_EQ(Played("button"), 1);
    EXPECT_TRUE(light->ActiveSelf());
    h.Input().Release();
    h.Seconds(0.6);
    EXPECT_FALSE(light->ActiveSelf());

    // With a button that is off, none of them answers; on, the image swaps for 0.25 s.
    auto* button = n->AddComponent<mx::Button>();
    button->interactable = false;
    mx::Node* other = MakePanel(canvas, "with_button", {0, 400}, {300, 300})->node();
    auto* b2 = other->AddComponent<mx::Button>();
    auto* ib = other->AddComponent<ImageButton>();
    ib->normal_image = Frame("normal");
    ib->select_image = Frame("selected");
    other->AddComponent<ButtonSound>();
    h.Frames(1);
    (void)b2;
    TapAt(h, ScreenOf({0, 400}));
    EXPECT_EQ(other->GetComponent<mx::Image>()->GetSprite()->Name(), "selected");
    // One sound from the first panel's press and one from this tap.
    EXPECT_EQ(Played("button"), 2);
    h.Seconds(0.3);
    EXPECT_EQ(other->GetComponent<mx::Image>()->GetSprite()->Name(), "normal");
}

TEST_F(SmallComponentsTest, TheSafeAreaOffsetIsInCanvasUnits) {
    // A 40 px inset on a 540 x 960 window, where the canvas has half a pixel per unit.
    mx::platform::DeviceProfile device;
    device.screen_width = 540;
    device.screen_height = 960;
    device.safe_area_top = 40;
    mx::platform::DeviceProfile::Set(device);
    mx::Node* canvas = MakeCanvas("screen", 0);
    // 540 pixels across 1080 units. The expected numbers below rest on this factor, so the test
    // stops here if it differs.
    ASSERT_FLOAT_EQ(canvas->GetComponent<mx::CanvasScaler>()->ScaleFactor(), 0.5f);
    struct Case {
        RectEdge edge;
        ModifyProperty property;
        mx::Vec2 position, size;
    };
    // An inset of 40 px at 0.5 px per unit is 80 units. Position moves the bar inwards by 80, down
    // from the top or right from the left edge; Size takes 80 off instead, 100 - 80 = 20. The one
    // top inset is applied to all four edges.
    const Case cases[] = {{RectEdge::Top, ModifyProperty::Position, {0, -80}, {100, 100}},
                          {RectEdge::Bottom, ModifyProperty::Size, {0, 0}, {100, 20}},
                          {RectEdge::Left, ModifyProperty::Position, {80, 0}, {100, 100}},
                          {RectEdge::Right, ModifyProperty::Size, {0, 0}, {20, 100}}};
    for (const Case& c : cases) {
        mx::Node* n = mx::Node::Create("bar", canvas);
        n->size = {100, 100};
        // Kept inactive while the component is set up, so that it starts with the chosen edge and
        // property instead of its defaults.
        n->SetActive(false);
        auto* offset = n->AddComponent<ScreenOffset>();
        offset->Edge = c.edge;
        offset->ModifyProperty = c.property;
        n->SetActive(true);
        h.Frames(1);
        EXPECT_EQ(n->AnchoredPosition(), c.position) << static_cast<int>(c.edge);
        EXPECT_EQ(n->size, c.size) << static_cast<int>(c.edge);
    }
}

TEST_F(SmallComponentsTest, FrameAnimationHoldsEveryFrameAlikeAndALoopItsLastToo) {
    auto run = [&](bool loop) {
        mx::Node* n = mx::Node::Create(loop ? "looping" : "once");
        auto* image = mx::Node::Create("image", n)->AddComponent<mx::Image>();
        // Inactive for the same reason as above: the sprites and the loop flag must be set before
        // the animation starts.
        n->SetActive(false);
        auto* frames = n->AddComponent<AnimationFrameUI>();
        frames->frame_sprites = {Frame("f0"), Frame("f1"), Frame("f2")};
        frames->loop = loop;
        n->SetActive(true);
        std::vector<std::string> seen;
        for (int i = 0; i < 12; ++i) {
            h.Frames(1);
            seen.push_back(image->GetSprite() ? image->GetSprite()->Name() : "");
        }
        return seen;
    };
    // 0.05 s a frame is three frames at 60 fps.
    const std::vector<std::string> looped = run(true);
    EXPECT_EQ(looped, (std::vector<std::string>{"f0", "f0", "f0", "f1", "f1", "f1", "f2", "f2", "f2", "f0", "f0",
                                                "f0"}));
    const std::vector<std::string> once = run(false);
    EXPECT_EQ(once.back(), "f2");
    // Frames 0 to 2 show f0 and 3 to 5 show f1, so index 6 is the first f2, which then stays to
    // the end.
    EXPECT_EQ(once[6], "f2");

    mx::Node* empty = mx::Node::Create("no frames");
    mx::Node::Create("image", empty)->AddComponent<mx::Image>();
    empty->AddComponent<AnimationFrameUI>();
    h.Frames(2);
    EXPECT_TRUE(AppHarness::LogContains("without frames does nothing"));
}

TEST_F(SmallComponentsTest, TheFadeBreathesItsCanvasGroupOrDoesNothingWithoutOne) {
    mx::Node* n = mx::Node::Create("fading");
    auto* group = n->AddComponent<mx::CanvasGroup>();
    n->AddComponent<FadeEffect>();
    h.Frames(1);  // its first frame comes with its start
    // One frame has already run, so this brings the total to exactly 1 s. The alpha is then at its
    // low of 0.5, back at 1 after 2 s and low again after 3 s.
    h.Seconds(1 - 1.0 / 60);
    EXPECT_NEAR(group->alpha, 0.5f, 0.01f);
    h.Seconds(1);
    EXPECT_NEAR(group->alpha, 1, 0.01f);
    h.Seconds(1);
    EXPECT_NEAR(group->alpha, 0.5f, 0.01f);

    mx::Node::Create("bare")->AddComponent<FadeEffect>();
    h.Frames(1);
    EXPECT_TRUE(AppHarness::LogContains("FadeEffect needs a canvas group"));
}

TEST_F(SmallComponentsTest, TheMaterialWaveGrowsToTheScreenDiagonalAndFades) {
    mx::Node* canvas = MakeCanvas("screen", 0);
    mx::Image* image = MakePanel(canvas, "wave", {0, 0}, {600, 300});
    auto* wave = image->node()->AddComponent<MaterialButton>();
    // The component puts its own material on the image as soon as it is added; the wave would not
    // be drawn otherwise.
    ASSERT_EQ(image->material, wave->mat);
    EXPECT_EQ(wave->mat->Kind(), mx::ShaderKind::Wave);
    h.Input().Press(ScreenOf({100, 50}));
    h.Frames(2);
    // The press at (100, 50) from the centre is x = 540 + 100 = 640 and y = 960 + 50 = 1010 from
    // the bottom. The wave's point counts y from the top, hence 1920 - 1010 = 910.
    EXPECT_FLOAT_EQ(wave->point.x, 640);
    EXPECT_FLOAT_EQ(wave->point.y, 1920 - 1010);
    EXPECT_EQ(wave->mat->GetVector("_Color"), (mx::Vec4{1, 0, 0, 1}));
    h.Seconds(3);  // held: 500 x 1.05 a frame would pass a million
    // Growing by 1.05 a frame, 500 reaches the cap after about 31 frames, roughly half a second,
    // and must then stay there in both the field and the material.
    EXPECT_FLOAT_EQ(wave->radius, MaterialButton::MaxRadius());
    EXPECT_FLOAT_EQ(wave->mat->GetFloat("_Radius"), MaterialButton::MaxRadius());
    // The diagonal of the reference screen, the square root of 1080² + 1920²; a wave of this
    // radius covers the screen from any point.
    EXPECT_NEAR(MaterialButton::MaxRadius(), 2202.9f, 0.1f);

    h.Input().Release();
    h.Seconds(0.5);
    // The colour starts as pure red, so a rising green channel shows that the fade after the
    // release is under way.
    EXPECT_GT(wave->mat->GetVector("_Color").y, 0.4f);
    h.Seconds(0.6);
    // About 1.1 s after the release the fade is over, and radius and isUp are back at rest, ready
    // for the next press.
    EXPECT_FLOAT_EQ(wave->radius, 0);
    EXPECT_FLOAT_EQ(wave->mat->GetFloat("_Radius"), 0);
    EXPECT_FALSE(wave->isUp);
}

TEST_F(SmallComponentsTest, ScreensSoundAsTheyOpenAndClose) {
    mx::Node* screen = SceneFixture::Make("base_screen.prefab");
    // Added before the pop-up is opened, so that it is there to hear the opening.
    screen->AddComponent<SceneSound>();
    MySceneManager* m = MySceneManager::GetDefault();
    BaseScene* s = m->Popup<BaseScene>(screen, In(), {}, {}, BackgroundHelper::default_gray_color);
    h.Seconds(1);
    EXPECT_EQ(Played("ui_open"), 1);
    EXPECT_EQ(Played("ui_close"), 0);
    m->Close(s, Out());
    h.Seconds(1);
    EXPECT_EQ(Played("ui_close"), 1);

    mx::Node::Create("no screen")->AddComponent<SceneSound>();
    // The complaint comes while the component is being added; no frame has to run first.
    EXPECT_TRUE(AppHarness::LogContains("SceneSound sits on no screen"));
}

}  // namespace
