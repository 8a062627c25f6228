// The touch water ripple: a touch ripples through the main camera's effect (read back from
// the material's slots), one ripple at a time, the effect off between ripples, the touch
// handed on whole to the control beneath, a sequence killed from outside, a new camera's
// material, the low tier, and what happens without settings or an effect.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.hpp"
#include "engine/render/Material.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Camera.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/UIEmpty.hpp"
#include "framework/UILongButton.hpp"
#include "framework/WaterRipple.hpp"
#include "framework/WaterRippleController.hpp"
#include "framework/WaterRipplePool.hpp"
#include "framework/WaterRipplePostProcess.hpp"
#include "engine/UiTestScene.hpp"

namespace {

using uitest::MakeButton;
using uitest::MakeCanvas;
using uitest::MakePanel;
using uitest::ScreenOf;

class WaterRippleTest : public SceneFixture {
protected:
    WaterRippleTest() {
        WaterRipplePool::ResetForTests();
        MyAudioHelper::sound_listener = [this](std::string_view key) {
            if (key == WaterRippleController::kSound) ++drops;
        };
    }
    ~WaterRippleTest() override {
        mx::TweenManager::Get().Clear();
        WaterRipplePool::ResetForTests();
        MyAudioHelper::sound_listener = nullptr;
        WaterRippleController::capable_device = nullptr;
    }

    // The main camera with the ripple effect, a screen with a button at (0, 300) and a long
    // button at (0, -300), and the water over all of it.
    void Build(bool with_effect = true) {
        mx::Camera* camera = mx::Camera::EnsureUiCamera();
        if (with_effect) {
            effect = camera->node()->AddComponent<WaterRipplePostProcess>();
            effect->WaterRippleMat = std::make_shared<mx::Material>(mx::Material::kWaterRipple);
            mat = effect->WaterRippleMat;
        }
        canvas = MakeCanvas("screen", 0);
        MakeButton(canvas, "button", {0, 300}, {300, 200}, &clicks);
        mx::Node* long_node = MakePanel(canvas, "long", {0, -300}, {300, 200})->node();
        held = long_node->AddComponent<UILongButton>();
        long_clicks = held->onClick.Add([this] { ++long_fired; });
        water = mx::Node::Create("water", canvas);
        water->anchor_min = {0, 0};
        water->anchor_max = {1, 1};
        water->size = {0, 0};
        water->AddComponent<UIEmpty>();
        water->AddComponent<WaterRippleController>();
        h.Frames(1);
    }
    mx::Vec4 Slot(int n) const { return mat ? mat->GetVector("_Ripple" + std::to_string(n)) : mx::Vec4{}; }
    // Press and release a frame apart.
    void Touch(mx::Vec2 at) {
        h.Input().Press(at);
        h.Frames(1);
        h.Input().Release();
        h.Frames(1);
    }

    WaterRipplePostProcess* effect = nullptr;
    std::shared_ptr<mx::Material> mat;
    mx::Node* canvas = nullptr;
    mx::Node* water = nullptr;
    UILongButton* held = nullptr;
    ListenerHandle long_clicks;
    int clicks = 0, long_fired = 0, drops = 0;
};

TEST_F(WaterRippleTest, ATouchRipplesFromItsPointOverTheDuration) {
    Build();
    EXPECT_FALSE(effect->enabled) << "off until a touch";
    EXPECT_EQ(mat->GetVector("_ReferenceRes"), (mx::Vec4{1080, 1920, 0, 0}));
    EXPECT_EQ(water->Parent()->GetChild(water->Parent()->ChildCount() - 1), water) << "moved last";

    h.Input().Press(ScreenOf({0, 0}));
    h.Frames(1);
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(effect->enabled);
    const mx::Vec4 start = Slot(1);
    EXPECT_FLOAT_EQ(start.x, 0.5f);
    EXPECT_FLOAT_EQ(start.y, 0.5f);
    // One frame of 0.15 s in: just past scale 1 and strength 1.
    EXPECT_GT(start.z, 1);
    EXPECT_LT(start.z, 1.3f);
    EXPECT_LT(start.w, 1);
    EXPECT_GT(start.w, 0.7f);
    h.Input().Release();
    h.Seconds(0.05);
    EXPECT_GT(Slot(1).z, start.z);
    EXPECT_LT(Slot(1).w, start.w);
    h.Seconds(0.15);
    EXPECT_EQ(Slot(1), (mx::Vec4{0.5f, 0.5f, 2, 0}));
    EXPECT_FALSE(effect->enabled) << "no full-screen pass between ripples";
    EXPECT_EQ(clicks, 0) << "nothing beneath: the touch only ripples";
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(Slot(n).w, 0);
}

TEST_F(WaterRippleTest, ASecondTouchDuringARippleSoundsButStartsNone) {
    Build();
    Touch(ScreenOf({-200, 100}));
    h.Seconds(0.05 - 2.0 / 60);
    Touch(ScreenOf({200, -100}));
    EXPECT_EQ(drops, 2);
    EXPECT_NEAR(Slot(1).x, (540 - 200) / 1080.f, 1e-5f) << "the first ripple runs on";
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(Slot(n).w, 0) << "no second ripple";
    h.Seconds(0.2);
    EXPECT_FALSE(effect->enabled);
    // Once it is over, the next touch ripples again.
    Touch(ScreenOf({0, 0}));
    EXPECT_TRUE(effect->enabled);
}

TEST_F(WaterRippleTest, TheControlBeneathGetsTheWholePress) {
    Build();
    Touch(ScreenOf({0, 300}));
    EXPECT_EQ(clicks, 1) << "a tap through the water clicks the button";
    EXPECT_EQ(drops, 1);

    // A hold on the long button ends when the finger lifts, as if touched directly.
    int cancels = 0;
    auto cancel = held->onClickCancel.Add([&] { ++cancels; });
    h.Input().Press(ScreenOf({0, -300}));
    h.Seconds(0.5);
    h.Input().Release();
    h.Frames(1);
    EXPECT_EQ(cancels, 1);
    h.Seconds(1.5);
    EXPECT_EQ(long_fired, 0);
    // Held long enough, it fires.
    h.Input().Press(ScreenOf({0, -300}));
    h.Seconds(1.4);
    EXPECT_EQ(long_fired, 1);
    h.Input().Release();
    h.Frames(1);

    // A press that ends off the button does not click it.
    h.Input().Press(ScreenOf({0, 300}));
    h.Frames(1);
    h.Input().MoveTo(ScreenOf({0, 700}));
    h.Frames(1);
    h.Input().Release();
    h.Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WaterRippleTest, ARippleKilledFromOutsideStillEnds) {
    Build();
    Touch(ScreenOf({0, 0}));
    ASSERT_TRUE(WaterRipplePool::_water_running);
    mx::TweenManager::Get().Clear();
    h.Frames(1);
    EXPECT_FALSE(WaterRipplePool::_water_running);
    EXPECT_EQ(Slot(1).w, 0);
    EXPECT_FALSE(effect->enabled);
    Touch(ScreenOf({100, 0}));
    EXPECT_TRUE(WaterRipplePool::_water_running) << "the next touch ripples";
}

TEST_F(WaterRippleTest, ANewCameraBindsTheSlotsToItsMaterial) {
    Build();
    Touch(ScreenOf({0, 0}));
    auto next = std::make_shared<mx::Material>(mx::Material::kWaterRipple);
    WaterRipplePool::Init(next, {});
    EXPECT_FALSE(WaterRipplePool::_water_running) << "the old ripple went with its camera";
    ASSERT_EQ(WaterRipplePool::_pools.size(), 5u);
    WaterRipplePool::RippleAt({1080, 0}, {1, 2}, 1, 0.15f);
    h.Frames(1);
    EXPECT_FLOAT_EQ(next->GetVector("_Ripple1").x, 1);
    EXPECT_EQ(next->GetVector("_ReferenceRes"), (mx::Vec4{1080, 1920, 0, 0}));
}

TEST_F(WaterRippleTest, TheLowTierHasNoRippleAndTouchesReachTheControls) {
    WaterRippleController::capable_device = [] { return false; };
    Build();
    EXPECT_EQ(canvas->Find("water"), nullptr) << "the controller took its object away";
    Touch(ScreenOf({0, 300}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drops, 0);
    EXPECT_FALSE(effect->enabled);
}

TEST_F(WaterRippleTest, WithoutAnEffectTouchesSoundAndPassOn) {
    Build(/*with_effect=*/false);
    EXPECT_TRUE(AppHarness::LogContains("the main camera has no ripple effect"));
    Touch(ScreenOf({0, 300}));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(WaterRipplePool::_pools.empty());
}

TEST_F(WaterRippleTest, TheRingPushesOnlyWhatLiesOnIt) {
    // A ring of scale 1 (200 screen units, the radius following the screen), strength 1, at
    // the centre: 80 frame pixels wide, pushing up to 18 frame pixels.
    mx::Material m(mx::Material::kWaterRipple);
    m.SetVector("_Ripple1", {0.5f, 0.5f, 1, 1});
    for (int width : {1080, 540}) {
        SCOPED_TRACE(width);
        const float units_per_pixel = 1080.f / static_cast<float>(width);
        RippleMesh mesh;
        const mx::Mesh& out = mesh.Update(m, width, width * 16 / 9);
        ASSERT_FALSE(out.Empty());
        float most = 0;
        for (const auto& v : out.vertices) {
            const mx::Vec2 d = v.position - mx::Vec2{540, 960};
            const mx::Vec2 from{v.uv.x * 1080, (1 - v.uv.y) * 1920};
            const float push = (v.position - from).Length();
            most = std::max(most, push);
            if (std::abs(d.Length() - 200) >= 40 * units_per_pixel) {
                EXPECT_LT(push, 1e-3f) << d.Length() << ": off the ring nothing moves";
            }
        }
        EXPECT_NEAR(most / units_per_pixel, 18, 1.5f);
        // A spent slot draws nothing.
        m.SetVector("_Ripple1", {0.5f, 0.5f, 2, 0});
        EXPECT_TRUE(mesh.Update(m, width, width * 16 / 9).Empty());
        m.SetVector("_Ripple1", {0.5f, 0.5f, 1, 1});
    }
}

}  // namespace
