// The looping decorations at sampled times, the slide-in that follows its screen, the tween
// effect host, the shader fix-ups and the gradient background's cameras.

#include <gtest/gtest.h>

#include <memory>

#include "SceneFixture.hpp"
#include "engine/UiTestScene.hpp"
#include "engine/Scene.hpp"
#include "engine/render/Material.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/SpriteRenderer.hpp"
#include "framework/BaseTweenEffect.hpp"
#include "framework/DecorationEffects.hpp"
#include "framework/EffectTemplateTypes.hpp"
#include "framework/ShaderEffects.hpp"
#include "support/ScreenPixels.hpp"

namespace {

// Builds on SceneFixture, whose harness h moves time forward in whole frames, so every check reads
// a state a real frame left behind.
class DecorationTest : public SceneFixture {
protected:
    // gtest builds a new fixture object for each test, so this runs again and again in one process
    // and Register has to bear repeated calls. It comes before any test body parses a template.
    DecorationTest() { EffectTemplateTypes::Register(); }

    // Seconds since the component's start, frame by frame at 60 fps.
    void At(double& clock, double t) {
        // Only the gap since the last sample is played: with clock at 0.5 and t at 1.0 this runs
        // half a second. Sample times therefore have to rise from call to call.
        h.Seconds(t - clock);
        clock = t;
    }
};

TEST_F(DecorationTest, LoopsAtSampledTimes) {
    mx::Node* b = mx::Node::Create("breathe");
    b->AddComponent<Breathe>();
    mx::Node* b2 = mx::Node::Create("breathe2");
    // fudu is the scale reached at the far end of the swing: the samples expect 1.1 at 0.5 s and
    // 1.0 again at 1.0 s.
    b2->AddComponent<Breathe2>()->fudu = 1.1f;
    mx::Node* f = mx::Node::Create("float");
    f->position.y = 100;
    f->AddComponent<FloatEffect>();
    mx::Node* r = mx::Node::Create("rotate");
    r->AddComponent<Rotate>();
    h.Frames(1);
    EXPECT_NEAR(b->scale.x, 1, 0.01f) << "from its own scale";
    // The loops took their first frame with their start.
    double clock = 1.0 / 60;

    // One row holds what all three loops should show at time t. Breathe repeats after 1.5 s, so
    // its row for 2.0 equals the one for 0.5, while Breathe2 and FloatEffect repeat after 1 s.
    struct Sample {
        double t;
        float breathe_x, breathe_y, breathe2, float_y;
    };
    // Step ends: the default ease lands on each end exactly.
    const Sample samples[] = {{0.5, 0.95f, 1.05f, 1.1f, 110},
                              {1.0, 1.05f, 0.95f, 1.0f, 100},
                              {1.5, 1.0f, 1.0f, 1.1f, 110},
                              {2.0, 0.95f, 1.05f, 1.0f, 100}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.t);
        // The first call plays 0.5 - 1/60 s, which is 29 frames, because the frame run above
        // already counts toward the half second.
        At(clock, s.t);
        EXPECT_NEAR(b->scale.x, s.breathe_x, 2e-3f);
        EXPECT_NEAR(b->scale.y, s.breathe_y, 2e-3f);
        EXPECT_NEAR(b2->scale.x, s.breathe2, 2e-3f);
        EXPECT_NEAR(f->position.y, s.float_y, 0.05f);
    }
    // Clockwise at 200 degrees a second.
    EXPECT_NEAR(r->rotation_z, -200 * 2.0, 0.5);

    // Gone with its component: the loop stops where it is.
    mx::Destroy(b->GetComponent<Breathe>());
    // Gives the destruction a frame to take effect before x is read. A loop still alive would
    // change the scale during the next 0.3 s, since at 2.0 s it stands at a step end and is about
    // to turn.
    h.Frames(1);
    const float x = b->scale.x;
    h.Seconds(0.3);
    EXPECT_FLOAT_EQ(b->scale.x, x);
}

TEST_F(DecorationTest, LoopMoveFadesItsSpritesInAndOutOnEachPass) {
    mx::Node* n = mx::Node::Create("mover");
    // The sprite hangs below the moving node, so the test also covers that the effect reaches the
    // renderers of its children.
    auto* sprite = mx::Node::Create("sprite", n)->AddComponent<mx::SpriteRenderer>();
    auto* move = n->AddComponent<LoopMoveEffect>();
    // Both ends are set after the component is added but before the first frame, which is early
    // enough for the effect to pick them up.
    move->startPosition = {0, 0};
    move->endPosition = {100, 0};
    // One frame has already advanced the fade, so alpha is close to zero but need not be exactly
    // zero.
    h.Frames(1);
    EXPECT_LT(sprite->GetColor().a, 0.1f) << "fading in from nothing";
    // Together with the first frame this makes exactly 0.5 s, the middle of the pass, where the
    // fade-in has ended and the fade-out begins.
    h.Seconds(0.5 - 1.0 / 60);
    EXPECT_NEAR(sprite->GetColor().a, 1, 0.01f);
    h.Seconds(0.5 - 1.0 / 60);  // the last frame of the pass
    EXPECT_NEAR(sprite->GetColor().a, 0, 0.01f);
    // After 59 of 60 frames a linear move would stand at 98.3, outside the tolerance, so this also
    // holds the move to an ease that flattens out near its end.
    EXPECT_NEAR(n->position.x, 100, 0.5f);
    h.Seconds(0.25);
    EXPECT_LT(n->position.x, 100) << "the next pass starts over from the start";
}

TEST_F(DecorationTest, ASlideInPanelLeavesWhileItsScreenIsCoveredAndComesBack) {
    mx::Node* screen = SceneFixture::Make("base_screen.prefab");
    ASSERT_TRUE(screen);
    mx::Node* panel = screen->Find("main_canvas/root/panel");
    // Fields before Awake, as a template sets them: a node not yet active defers it.
    panel->SetActive(false);
    auto* slide = panel->AddComponent<LocalMoveInScene>();
    // The panel travels between 1200 and 730, and the checks below tell hidden, shown and on the
    // way apart by these two values.
    slide->hidePosition = {0, 1200};
    slide->showPosition = {0, 730};
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().y, 1200) << "hidden from the start";
    MySceneManager* m = MySceneManager::GetDefault();
    m->Navigation<BaseScene>(screen, In(), Out(), BackgroundHelper::default_gray_color);
    h.Seconds(1);
    EXPECT_NEAR(panel->AnchoredPosition().y, 730, 0.01f) << "in once the screen is up";

    BaseScene* cover = Pop(m, "front_screen.prefab");
    ASSERT_TRUE(cover);
    // Short enough to catch the panel between its two positions. The full second after it lets the
    // slide finish.
    h.Seconds(0.2);
    const float mid = panel->AnchoredPosition().y;
    EXPECT_GT(mid, 730);
    EXPECT_LT(mid, 1200) << "sliding out as the popup covers it";
    h.Seconds(1);
    EXPECT_NEAR(panel->AnchoredPosition().y, 1200, 0.01f);

    // The empty effect closes the popup without an animation, so the second that follows belongs
    // to the panel's way back.
    m->Close(cover, {});
    h.Seconds(1);
    EXPECT_NEAR(panel->AnchoredPosition().y, 730, 0.01f) << "back when shown again";
}

// A tween effect a template can name.
class Nudge final : public ITweenEffect {
public:
    explicit Nudge(float by) : by_(by) {}
    mx::Tween* Play(mx::Node* transform, bool loop) override {
        // The target is worked out from the position at the moment of the call, so a second Play
        // would start from wherever the first one left the node.
        auto& t = mx::DOLocalMoveX(transform, transform->position.x + by_, 1);
        // A loop count of -1 repeats without end; such a tween ends only when it is killed, which
        // is what Stop is for.
        if (loop) t.SetLoops(-1);
        handle_ = t;
        return &t;
    }
    void Stop() override { handle_.Kill(); }

private:
    float by_;
    mx::TweenHandle handle_;
};

TEST_F(DecorationTest, ATweenEffectNamedInATemplatePlaysAtStartAndStopsWithItsObject) {
    // The factory gets the JSON of the "Tween" object, so extra keys such as "by" reach the
    // effect. A missing "by" gives a nudge of 0.
    ITweenEffect::Register("Nudge", [](const nlohmann::ordered_json& j) {
        return std::make_unique<Nudge>(j.value("by", 0.f));
    });
    auto t = mx::Template::Parse(R"({"name": "n", "components": [
        {"type": "BaseTweenEffect", "AutoStart": true, "IsLoop": false, "Tween": {"type": "Nudge", "by": 40}}]})",
                                 "nudge");
    ASSERT_TRUE(t);
    mx::Node* n = t->Instantiate();
    // The tween lasts 1 s; the extra tenth covers the frame in which the component starts it.
    // Nothing here calls Play, so the motion proves AutoStart.
    h.Seconds(1.1);
    EXPECT_NEAR(n->position.x, 40, 0.01f);

    // Unknown kinds are a warning; Play and Stop then do nothing.
    auto unknown = mx::Template::Parse(
        R"({"name": "u", "components": [{"type": "BaseTweenEffect", "AutoStart": true, "Tween": "NoSuchEffect"}]})",
        "unknown");
    mx::Node* u = unknown->Instantiate();
    // The effect name is a bare string here instead of an object with a type, and the frames let
    // AutoStart run into the missing effect.
    h.Frames(2);
    EXPECT_TRUE(AppHarness::LogContains("NoSuchEffect"));
    u->GetComponent<BaseTweenEffect>()->Stop();
    // The registry is static and outlives the test, so the entry is taken out again to keep it
    // from later tests.
    ITweenEffect::Unregister("Nudge");
}

TEST_F(DecorationTest, ShaderFixUpsAndTheGradientBehindACamera) {
    mx::Node* sprite = mx::Node::Create("sprite");
    auto* renderer = sprite->AddComponent<mx::SpriteRenderer>();
    sprite->AddComponent<SpriteRendererShader>();
    h.Frames(1);
    // An assert, not an expectation, because the next lines dereference the material.
    ASSERT_TRUE(renderer->material);
    EXPECT_EQ(renderer->material->ShaderName(), "Custom/GradualColor");
    EXPECT_EQ(renderer->material->Kind(), mx::ShaderKind::VertexColor);

    mx::Node* lone = mx::Node::Create("no camera");
    lone->AddComponent<GradientBackground>();
    // No frame has run since the component was added, so the camera check happens while it is
    // being attached to an active node.
    EXPECT_TRUE(AppHarness::LogContains("Must attach GradientBackground script to the camera"));
    EXPECT_EQ(mx::Scene::FindRoot(GradientBackground::kPlaneName), nullptr);

    mx::Node* holder = mx::Node::Create("holder");
    mx::Node* cam_node = mx::Node::Create("cam", holder);
    auto* cam = cam_node->AddComponent<mx::Camera>();
    // The gradient camera is expected one step lower, 3 - 1 = 2, so it draws before this one and
    // its picture lies behind.
    cam->depth = 3;
    cam_node->SetActive(false);  // fields first, as a template sets them
    auto* gradient = cam_node->AddComponent<GradientBackground>();
    gradient->gradientLayer = 40;  // clamped to 31
    cam_node->SetActive(true);
    // The camera must stop clearing colour, or it would wipe the gradient already drawn below it.
    EXPECT_EQ(cam->clear_flags, mx::CameraClearFlags::DepthOnly);
    EXPECT_FALSE(cam->Sees(31));
    // Both helper nodes are looked up under the camera's parent, so they are placed beside the
    // camera and not below it.
    mx::Node* gcam = holder->Find(GradientBackground::kCameraName);
    mx::Node* plane = holder->Find(GradientBackground::kPlaneName);
    ASSERT_TRUE(gcam);
    ASSERT_TRUE(plane);
    EXPECT_FLOAT_EQ(gcam->GetComponent<mx::Camera>()->depth, 2);
    // Only the clamped layer 31 is drawn by the gradient camera. The literal is unsigned because
    // bit 31 is the sign bit of a 32-bit int.
    EXPECT_EQ(gcam->GetComponent<mx::Camera>()->culling_mask, 1u << 31);
    EXPECT_EQ(plane->layer, 31);
}

}  // namespace

namespace {

TEST(GradientBackgroundLook, BlueAboveWhiteBelowBehindWhatTheCameraDraws) {
    AppHarness h(screentest::Offscreen());
    mx::Camera* main = mx::Camera::EnsureUiCamera();
    main->node()->SetActive(false);  // fields first, as a template sets them
    main->node()->AddComponent<GradientBackground>();
    main->node()->SetActive(true);
    mx::Node* canvas = uitest::MakeCanvas("screen", 0);
    // The red square covers 100 units to each side of the centre, so the samples at x = -400 see
    // bare gradient and the one at (0, 0) sees the panel.
    uitest::MakePanel(canvas, "panel", {0, 0}, {200, 200}, {1, 0, 0, 1});
    h.Frames(2);
    screentest::Screen shot(h, "gradient_background.png");
    ASSERT_TRUE(shot.Ok());
    // Positions count from the screen centre with y upward. Going from blue to white only red and
    // green change, which is why red is the channel checked in the middle: half of 255 is about
    // 128.
    const auto top = shot.At(-400, 950), bottom = shot.At(-400, -950), middle = shot.At(-400, 0);
    EXPECT_LT(top.r, 10);
    EXPECT_GT(top.b, 245);
    EXPECT_GT(bottom.r, 245);
    EXPECT_GT(bottom.b, 245);
    EXPECT_NEAR(middle.r, 128, 6) << "half way down, half way between";
    EXPECT_GT(shot.At(0, 0).r, 245) << "the camera's own picture over it";
    EXPECT_LT(shot.At(0, 0).b, 10);
}

}  // namespace
