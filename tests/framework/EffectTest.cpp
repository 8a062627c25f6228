/*
 * Measures the show and hide effects of screens and the dimming layer behind popups. Screens are
 * opened and closed through the default MySceneManager, and the tests read the dimming's alpha,
 * sorting order and raycaster from BackgroundHelper as frames pass. Effects are timed in game time
 * while the dimming runs on real time, so the choice between Seconds and RealSeconds matters. An
 * effect reports its end through a callback, which has to come even when the screen lacks the
 * parts to animate.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Weak.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/SceneFixture.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIEffectHelper.hpp"

namespace {

class EffectTest : public SceneFixture {
protected:
    MySceneManager* def() { return MySceneManager::GetDefault(); }
    static BackgroundHelper* dim() { return BackgroundHelper::Get(); }
    // The raycaster decides whether the dimming catches touches. It switches independently of the
    // alpha, so the two are checked separately.
    static bool DimTakesTouches() { return dim()->UICanvas->Raycaster->enabled; }

    // Seconds of game time from starting the effect until done is called.
    double TimeEffect(SceneEffect effect, BaseScene* scene, float d) {
        // The flag is shared with the callback, so it stays valid even if the wait gives up and
        // this function returns before the effect ends.
        auto ended = std::make_shared<bool>(false);
        effect(scene, d, [ended] { *ended = true; });
        // Read after the effect was started but before any frame ran, so no time is lost from the
        // measurement.
        const double start = mx::Time::GameTime();
        h.RunUntil([ended] { return *ended; }, 5, "effect end");
        return mx::Time::GameTime() - start;
    }
};

}  // namespace

TEST_F(EffectTest, DimmingFollowsTheOpenScreens) {
    BaseScene* hub = Navigate(def(), "base_screen.prefab");
    h.Seconds(1);
    EXPECT_FLOAT_EQ(dim()->Alpha(), 0);
    EXPECT_FALSE(DimTakesTouches());

    BaseScene* pop = Pop(def(), "dialog_a.prefab");
    // The dimming sits 40 orders below the popup, leaving it above the screens underneath.
    EXPECT_EQ(dim()->UICanvas->GetLayer(), pop->GetLayer() - 40);
    EXPECT_TRUE(DimTakesTouches());
    // About halfway through the dimming's fade. The total of 0.55 s after the next wait is enough
    // to reach 0.8.
    h.RealSeconds(0.25);
    EXPECT_GT(dim()->Alpha(), 0.2f);
    EXPECT_LT(dim()->Alpha(), 0.8f);
    h.RealSeconds(0.3);
    EXPECT_FLOAT_EQ(dim()->Alpha(), 0.8f);

    // Closing with a fade-out: still counted for touches until destroyed.
    def()->Close(pop, &SceneEffects::ColorFadeOutEffect, {}, {});
    EXPECT_TRUE(DimTakesTouches());
    // The colour fade-out takes 0.35 s, so at 0.1 s the popup still exists and at 0.6 s it is
    // gone.
    h.Seconds(0.1);
    EXPECT_TRUE(DimTakesTouches());
    h.Seconds(0.5);
    EXPECT_FALSE(DimTakesTouches());
    // The alpha needs its own time to fall back to zero after the touches are already released.
    h.RealSeconds(0.6);
    EXPECT_FLOAT_EQ(dim()->Alpha(), 0);
    EXPECT_EQ(def()->GetTopScene(), hub);
}

TEST_F(EffectTest, DimmingReachesItsAlphaWithTheGameStopped) {
    Navigate(def(), "base_screen.prefab", {}, {});
    Pop(def(), "dialog_a.prefab");
    // Stopped just after the popup opens, so the whole fade has to run without any game time
    // passing.
    h.SetTimeScale(0);
    h.RealSeconds(0.6);
    EXPECT_FLOAT_EQ(dim()->Alpha(), 0.8f);
    h.SetTimeScale(1);
}

TEST_F(EffectTest, RaisedPopupKeepsTheDimmingAtTheFormulaOrder) {
    Navigate(def(), "base_screen.prefab");
    BaseScene* pop = Pop(def(), "dialog_a.prefab", Out());
    EXPECT_EQ(pop->GetLayer(), 3150);
    // The gap to the popup is 90 here, not the 40 of the plain popup above, so the dimming does
    // not simply follow the popup's layer.
    EXPECT_EQ(dim()->UICanvas->GetLayer(), 3060);
    h.Seconds(1);
    EXPECT_EQ(dim()->UICanvas->GetLayer(), 3060);
}

TEST_F(EffectTest, OverlaysAreMadeOncePerOrder) {
    UIEffectHelper* top = UIEffectHelper::Get(32767);
    // The same order gives back the same object, so callers share one overlay per order and must
    // not treat it as their own.
    EXPECT_EQ(UIEffectHelper::Get(32767), top);
    EXPECT_NE(UIEffectHelper::Get(100), top);
    EXPECT_EQ(top->UICanvas->GetLayer(), 32767);
    EXPECT_EQ(top->node()->name, "UIEffect");
}

TEST_F(EffectTest, EffectLengths) {
    struct Case {
        const char* name;
        SceneEffect effect;
        float d;
        double length;
    };
    // The parameter d is not the same for every effect. The scale fade-in waits for it first, 0.3
    // + 0.45 = 0.75, while the colour fade-in takes 0.6 as its full length and uses 0.2 when given
    // 0.
    const Case cases[] = {
        {"delay", &SceneEffects::DelayEffect, 0.5f, 0.52},
        {"color in", &SceneEffects::ColorFadeInEffect, 0, 0.2},
        {"color in, long", &SceneEffects::ColorFadeInEffect, 0.6f, 0.6},
        {"color out", &SceneEffects::ColorFadeOutEffect, 0.1f, 0.35},
        {"scale in", &SceneEffects::ScaleFadeInEffect, 0, 0.45},
        {"scale in, waited", &SceneEffects::ScaleFadeInEffect, 0.3f, 0.75},
        {"scale out", &SceneEffects::ScaleFadeOutEffect, 0, 0.4},
    };
    for (const Case& c : cases) {
        // A new screen for each case, because a hide effect leaves its screen faded and inactive.
        mx::Node* object = Make("dialog_a.prefab");
        auto* scene = object->GetComponent<BaseScene>();
        h.Frames(1);
        EXPECT_NEAR(TimeEffect(c.effect, scene, c.d), c.length, 0.02) << c.name;
        mx::Destroy(object);
        h.Frames(1);
    }
}

TEST_F(EffectTest, ScaleFadeInShapesTheContent) {
    BaseScene* s = Navigate(def(), "dialog_a.prefab");
    mx::Node* root = s->GetUICanvas()->Root.Get();
    auto* group = s->GetUICanvas()->GetComponent<mx::CanvasGroup>();
    // No frame has run yet: the effect sets its start values at once, so the content never shows
    // at full size first.
    EXPECT_FLOAT_EQ(root->scale.x, 0.85f);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // Two thirds into the 0.45 s: the group is already opaque while the scale is still above its
    // final size.
    h.Seconds(0.3);
    EXPECT_GT(root->scale.y, 1.0f) << "overshoots to 1.1";
    EXPECT_FLOAT_EQ(group->alpha, 1);
    h.Seconds(0.3);
    EXPECT_EQ(root->scale, (mx::Vec3{1, 1, 1}));
}

TEST_F(EffectTest, ScreenWithoutCanvasStillEndsItsEffect) {
    mx::Node* bare = mx::Node::Create("bare");
    auto* scene = bare->AddComponent<BaseScene>();
    h.Frames(1);
    // The full 0.45 s still pass without a canvas, so whoever waits for the end callback sees the
    // same timing.
    EXPECT_NEAR(TimeEffect(&SceneEffects::ScaleFadeInEffect, scene, 0), 0.45, 0.02);
    EXPECT_TRUE(AppHarness::LogContains("has no main canvas"));

    mx::Node* hollow = Make("dialog_a.prefab");
    mx::Destroy(hollow->Find("main_canvas/root"));
    h.Frames(1);
    auto* hollow_scene = hollow->GetComponent<BaseScene>();
    // Clears the stored reference as well, so the effect meets an empty root and takes the path
    // that logs it.
    hollow_scene->GetUICanvas()->Root.Reset();
    EXPECT_NEAR(TimeEffect(&SceneEffects::ScaleFadeOutEffect, hollow_scene, 0), 0.4, 0.02);
    EXPECT_TRUE(AppHarness::LogContains("has no content root"));
}

TEST_F(EffectTest, DestroyedScreenReleasesItsHolds) {
    BaseScene* s = Navigate(def(), "dialog_a.prefab");
    // The entry effect holds the back key while it runs; the screen is destroyed during that hold.
    ASSERT_TRUE(EscapeInputHelper::IsBusying());
    mx::Destroy(s->node());
    h.Frames(2);
    EXPECT_FALSE(EscapeInputHelper::IsBusying())
        << "a screen gone mid-effect must not mute the back key for good";
    EXPECT_EQ(def()->SceneCount(), 0);
}

TEST_F(EffectTest, ShowEffectsBringBackWhatHideEffectsFaded) {
    struct Case {
        const char* what;
        SceneEffect hide;
        SceneEffect show;
    };
    // The last pair mixes two kinds on purpose: a fade-in must also restore what a different
    // effect faded out.
    const Case cases[] = {
        {"scale fade", &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect},
        {"colour fade", &SceneEffects::ColorFadeOutEffect, &SceneEffects::ColorFadeInEffect},
        {"colour fade out, scale fade in", &SceneEffects::ColorFadeOutEffect, &SceneEffects::ScaleFadeInEffect},
    };
    Navigate(def(), "base_screen.prefab");
    BaseScene* pop = Pop(def(), "dialog_a.prefab");
    h.Seconds(1);
    // Records each graphic with its own alpha, since the show effects must return to these values
    // and not just to 1.
    std::vector<std::pair<mx::Graphic*, float>> before;
    for (mx::Graphic* g : pop->node()->GetComponentsInChildren<mx::Graphic>(false))
        before.emplace_back(g, g->GetAlpha());
    ASSERT_FALSE(before.empty());
    // A graphic that was transparent from the start would let the check for 0 after hiding pass
    // without any fade.
    ASSERT_GT(before.front().second, 0.f);
    for (const Case& c : cases) {
        TimeEffect(c.hide, pop, 0);
        EXPECT_FALSE(pop->node()->ActiveSelf()) << c.what;
        EXPECT_FLOAT_EQ(before.front().first->GetAlpha(), 0) << c.what;
        // Hiding ends with the node inactive, and the test activates it again before starting the
        // show effect.
        pop->node()->SetActive(true);
        TimeEffect(c.show, pop, 0);
        for (const auto& [g, alpha] : before) EXPECT_FLOAT_EQ(g->GetAlpha(), alpha) << c.what << " " << g->node()->Path();
    }
}

TEST_F(EffectTest, VisibleLayerFadesTheDimmingInOverOneSecondOfRealTime) {
    // Removes any earlier dimming so that the fade is measured from an empty background.
    dim()->ClearBackground();
    h.SetTimeScale(0);  // real time: a stopped game still fades
    dim()->VisableLayer(1234, 0.6f);
    EXPECT_EQ(dim()->UICanvas->GetLayer(), 1234);
    h.RealSeconds(0.5);
    EXPECT_GT(dim()->Alpha(), 0.2f);
    EXPECT_LT(dim()->Alpha(), 0.55f);
    // At 0.9 s the alpha must still be short of 0.6, and at 1.05 s it must have arrived, which
    // pins the length to about one second.
    h.RealSeconds(0.4);
    EXPECT_LT(dim()->Alpha(), 0.6f);
    h.RealSeconds(0.15);
    EXPECT_FLOAT_EQ(dim()->Alpha(), 0.6f);
    h.SetTimeScale(1);
}
