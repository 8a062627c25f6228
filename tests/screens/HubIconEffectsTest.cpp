// The hub's idle icon animations at sampled times, and the hub as a returning player finds
// it: the badge rocking, the water rippling under touches that still reach the buttons,
// and a low-tier phone without either ripple or sound.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/render/Material.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/WaterRipplePostProcess.hpp"
#include "platform/DeviceProfile.hpp"
#include "screens/HubIconEffects.hpp"
#include "screens/PlayScene.hpp"
#include "support/AppHarness.hpp"
#include "support/GameRun.hpp"

namespace {

// Plays icon effects on bare buttons, then the whole hub, in steps of a sixtieth of a second, and
// compares rotation, position, scale and alpha with the values due at each sampled time. The first
// fixture builds a button whose children carry the names an effect looks for and keeps its own
// clock, so samples must come in rising order of time. The second starts a full game run on a
// phone of a chosen memory size and counts water drop sounds through a listener until the test
// ends. A fixture derived from it repeats the hub with little memory.
class HubIconTest : public ::testing::Test {
protected:
    // The tween manager is shared by the whole process, so loops left running here would count in
    // the next test's ActiveCount(). This body runs before the harness member is destroyed.
    ~HubIconTest() override { mx::TweenManager::Get().Clear(); }

    // A button with the named parts, the effect on it, started.
    template <class T>
    T* Button(std::vector<std::string> parts, mx::Node** out = nullptr) {
        mx::Node* b = mx::Node::Create("btn");
        // The parts exist before the effect is added, so it can find them when it starts in the
        // one frame run below.
        for (const std::string& p : parts) mx::Node::Create(p, b);
        T* effect = b->AddComponent<T>();
        h.Frames(1);
        if (out) *out = b;
        return effect;
    }
    // Runs to `t` seconds after the start, in whole frames (no drift over a long run).
    void To(double t) {
        // Rounds to the nearest whole frame: the first To(1) runs (1 - 1/60) * 60 = 59 frames. The
        // clock then moves by the frames really run and not to t, so rounding doesn't add up. A
        // time already passed would give a negative count, and a repeated one runs no frame.
        const int frames = static_cast<int>(std::lround((t - clock_) * 60));
        h.Frames(frames);
        clock_ += frames / 60.0;
    }

    AppHarness h;
    // The loops take their first frame in the frame that starts them.
    double clock_ = 1.0 / 60;
};

TEST_F(HubIconTest, TheBadgeRocksEveryEightSeconds) {
    mx::Node* b = nullptr;
    Button<BattlePassEffect>({"icon"}, &b);
    mx::Node* icon = b->Find("icon");
    // A tilt each way and back to 0 by 4 s, then rest until 8 s; the samples at 9 and 11 s repeat
    // those at 1 and 3 s one cycle later.
    const std::pair<double, float> samples[] = {{1, 10}, {3, -10}, {4, 0}, {8, 0}, {9, 10}, {11, -10}};
    for (auto [t, deg] : samples) {
        To(t);
        EXPECT_NEAR(icon->rotation_z, deg, 0.2f) << "at " << t << " s";
    }
}

TEST_F(HubIconTest, TheWheelSpinsBackThreeTurnsAndABitThenTiltsAgain) {
    mx::Node* b = nullptr;
    Button<WheelEffect>({"background"}, &b);
    mx::Node* disc = b->Find("background");
    To(0.5);
    EXPECT_NEAR(disc->rotation_z, 20, 0.2f);
    // The whole distance, backwards: every sample below the one before.
    float last = disc->rotation_z;
    // The small margin keeps the sample at 2.0 s in the loop although the repeated 0.1 steps don't
    // add up exactly.
    for (double t = 0.6; t <= 2.0 + 1e-9; t += 0.1) {
        To(t);
        EXPECT_LT(disc->rotation_z, last) << t;
        last = disc->rotation_z;
    }
    // 20 - 1100 = -1080, which is three full turns back, so the disc comes to rest looking just as
    // it did at the start.
    EXPECT_NEAR(disc->rotation_z, 20 - 1100, 0.2f);
    To(6.9);
    EXPECT_NEAR(disc->rotation_z, -1080, 0.2f) << "resting";
    // The next cycle tilts the short way: +20 from a rest that looks like 0.
    To(7.25);
    // remainder() folds the angle into -180..180: -1060 becomes 20. The check thus holds whether
    // the second cycle goes on from -1080 or from 0.
    const float tilt = std::remainder(disc->rotation_z, 360.f);
    EXPECT_GT(tilt, 0);
    EXPECT_LT(tilt, 20);
    To(7.5);
    EXPECT_NEAR(std::remainder(disc->rotation_z, 360.f), 20, 0.2f);
}

TEST_F(HubIconTest, ShinesTwinkleInTurnAndAnEmptyContainerIsQuiet) {
    mx::Node* b = mx::Node::Create("btn");
    mx::Node* shines = mx::Node::Create("shines", b);
    std::vector<mx::Image*> sparks;
    for (int i = 0; i < 3; ++i) {
        auto* img = mx::Node::Create("sparkle_" + std::to_string(i), shines)->AddComponent<mx::Image>();
        // The sparks begin invisible, so the alpha of 0 expected at 1 s shows that the first one
        // hasn't begun to fade in.
        img->SetColor({1, 1, 1, 0});
        sparks.push_back(img);
    }
    b->AddComponent<EndlessEffect>();
    h.Frames(1);
    // Shine i: in over (1 + 0.5 i) .. (2 + 0.5 i), out over the next second, a 3 s cycle.
    const std::tuple<double, int, float> samples[] = {{1.0, 0, 0}, {2.0, 0, 1}, {2.5, 1, 1}, {3.0, 0, 0},
                                                      {3.0, 2, 1}, {4.0, 0, 0}, {5.0, 0, 1}, {5.5, 1, 1}};
    for (auto [t, i, alpha] : samples) {
        To(t);
        EXPECT_NEAR(sparks[static_cast<std::size_t>(i)]->GetColor().a, alpha, 0.02f) << i << " at " << t;
    }

    // Counted while the three shines above still loop; the store button with its empty container
    // must add no tween to that number, and must not log the container as missing.
    const std::size_t running = mx::TweenManager::Get().ActiveCount();
    mx::Node* empty = mx::Node::Create("btn_store");
    mx::Node::Create("shines", empty);
    empty->AddComponent<StoreEffect>();
    h.Frames(2);
    EXPECT_EQ(mx::TweenManager::Get().ActiveCount(), running);
    EXPECT_FALSE(AppHarness::LogContains("btn_store has no shines"));
}

TEST_F(HubIconTest, TheVideoIconHopsEveryFiveSeconds) {
    mx::Node* b = nullptr;
    Button<VideoEffect>({"background_icon", "icon", "front_icon"}, &b);
    mx::Node* icon = b->Find("icon");
    mx::Node* back = b->Find("background_icon");
    mx::Node* front = b->Find("front_icon");
    // The second round, at 8 s, repeats the first one 5 s later.
    for (double hop : {3.0, 8.0}) {
        SCOPED_TRACE(hop);
        To(hop - 0.1);
        EXPECT_NEAR(icon->position.y, 0, 1e-3f) << "at rest before the hop";
        // The hop peaks after 0.3 s with the icon drawn tall and thin, lands at 0.6 s, and is
        // squashed wide at 0.8 s just as the parts behind and in front reach their own peak of 20.
        To(hop + 0.3);
        EXPECT_NEAR(icon->position.y, 30, 0.1f);
        EXPECT_NEAR(icon->scale.x, 0.9f, 2e-3f);
        EXPECT_NEAR(icon->scale.y, 1.1f, 2e-3f);
        To(hop + 0.6);
        EXPECT_NEAR(icon->position.y, 0, 0.1f);
        To(hop + 0.8);
        EXPECT_NEAR(icon->scale.x, 1.1f, 2e-3f);
        EXPECT_NEAR(back->position.y, 20, 0.1f);
        EXPECT_NEAR(front->position.y, 20, 0.1f);
        To(hop + 1.0);
        EXPECT_NEAR(icon->scale.x, 1, 2e-3f);
        EXPECT_NEAR(back->position.y, 0, 0.1f);
    }

    // Without its icon the effect must log the lack and get through its first frame.
    Button<VideoEffect>({"background_icon"});
    EXPECT_TRUE(AppHarness::LogContains("has no icon"));
}

// --- the hub ---

const std::string kHub = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/";
// Built from kHub at start-up, which works because constants of one source file are initialised in
// the order they are declared.
const std::string kTitle = kHub + "home_pannel/default_layouts/title_layouts/";

class HubEffectsTest : public ::testing::Test {
protected:
    explicit HubEffectsTest(int memory_mb = 8192) {
        // Copies the current profile and changes only the memory, before Start(), so the hub is
        // built for that phone.
        mx::platform::DeviceProfile phone = mx::platform::DeviceProfile::Current();
        phone.memory_mb = memory_mb;
        mx::platform::DeviceProfile::Set(phone);
        MyAudioHelper::sound_listener = [this](std::string_view key) {
            // Other sounds pass through the same listener, so only this key is counted.
            if (key == "shuidi") ++drops;
        };
        run.Seed(GameRun::ReturningPlayer());
        run.Start();
        // ASSERT can't be used in a constructor. If the hub isn't reached the failure is recorded
        // and the test body still runs.
        EXPECT_TRUE(run.RunUntilHub());
    }
    // Null when there is no UI camera or when it carries no ripple effect; the low-tier test
    // relies on the second case.
    mx::Material* RippleMaterial() const {
        mx::Camera* camera = mx::Camera::FindUiCamera();
        auto* effect = camera ? camera->GetComponent<WaterRipplePostProcess>() : nullptr;
        return effect ? effect->WaterRippleMat.get() : nullptr;
    }
    void TapAt(mx::Vec2 at) {
        // Press and release fall in separate frames, so one tap takes two frames, which the caller
        // must subtract when it times the next tap.
        auto& in = run.Harness().Input();
        in.Press(at);
        run.Harness().Frames(1);
        in.Release();
        run.Harness().Frames(1);
    }

    GameRun run;
    int drops = 0;
};

TEST_F(HubEffectsTest, IconsAnimateAndTheWaterRipplesUnderTouchesThatStillWork) {
    mx::Node* badge = mx::Scene::Find(kTitle + "right_layouts/btn_battle_pass/icon");
    ASSERT_TRUE(badge);
    run.Harness().Seconds(1);
    EXPECT_NEAR(badge->rotation_z, 10, 0.5f);

    mx::Material* mat = RippleMaterial();
    ASSERT_TRUE(mat);
    mx::Node* water = mx::Scene::Find(kHub + "water_area");
    ASSERT_TRUE(water);
    // The water comes after all its siblings, the button panels among them, which is why the play
    // button's tap further down is worth checking.
    EXPECT_EQ(water->Parent()->GetChild(water->Parent()->ChildCount() - 1), water);
    // Open water: between the columns, above the bottom bar.
    const mx::Vec2 open{540, 1100};
    // Makes sure that the point hits the water itself and no button, so the tap tests the ripple
    // alone.
    ASSERT_EQ(mx::UiSystem::Raycast(open)->node(), water);
    TapAt(open);
    // The ripple's place is kept as a fraction of the screen's width, here 0.5.
    EXPECT_FLOAT_EQ(mat->GetVector("_Ripple1").x, 540 / 1080.f);
    // The first tap has used two frames, so this wait puts the second press 0.05 s after the
    // first.
    run.Harness().Seconds(0.05 - 2.0 / 60);
    TapAt({300, 1000});
    run.Harness().Seconds(0.3);
    // Both taps sound a drop, but the second comes too soon for a ripple: slot 1 keeps the first
    // place and slots 2 to 5 stay zero.
    EXPECT_EQ(drops, 2);
    EXPECT_FLOAT_EQ(mat->GetVector("_Ripple1").x, 540 / 1080.f) << "the second tap started no ripple";
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(mat->GetVector("_Ripple" + std::to_string(n)), mx::Vec4{});

    // Play ripples and opens the deal.
    ASSERT_TRUE(run.Tap(kHub + "bottom_pannel/background/play_button"));
    // By now more than 0.3 s have passed, and one tap both sounds a drop and opens the deal.
    EXPECT_EQ(drops, 3);
    EXPECT_GT(mat->GetVector("_Ripple1").w, 0);
    EXPECT_TRUE(run.RunUntilPlay());
}

class LowTierHubTest : public HubEffectsTest {
protected:
    // The size goes through the base constructor because the hub is already running when this body
    // begins.
    LowTierHubTest() : HubEffectsTest(2048) {}
};

TEST_F(LowTierHubTest, HasNoRippleAndNoDrop) {
    run.Harness().Seconds(1);  // the hub's entrance
    // The touch area itself is absent on this phone, not just inactive.
    EXPECT_EQ(mx::Scene::Find(kHub + "water_area"), nullptr);
    EXPECT_EQ(RippleMaterial(), nullptr) << "the low camera carries no effect";
    ASSERT_TRUE(run.Tap(kHub + "bottom_pannel/background/play_button"));
    EXPECT_EQ(drops, 0);
    EXPECT_TRUE(run.RunUntilPlay());
}

}  // namespace
