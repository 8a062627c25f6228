/*
 * Tests the effect helper against small prefabs written as JSON and zipped into an in-memory
 * bundle named like the real common one. Instantiated effects are held through weak references
 * while simulated time runs, which shows when the helper destroys them. The later tests cover
 * UpdateLayer, which puts a canvas and a raycaster on a node and takes both off once the period
 * ends. Durations are chosen so that each check falls shortly before or after a deadline.
 */
#include "framework/ParticleSystemHelper.hpp"

#include <gtest/gtest.h>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/particles/ParticleComponents.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/particles/ParticleSystemRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "support/AppHarness.hpp"

using namespace bundle_test;

namespace {

// Returns the JSON of one child node with a particle system and its renderer. The renderer's order
// of 3 differs from the orders the tests ask for, so a renderer the helper failed to reach would
// show.
std::string System(const char* name, float duration, bool looping, bool active = true) {
    return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "ParticleSystem", "duration": )" + std::to_string(duration) +
           R"(, "looping": )" + (looping ? "true" : "false") +
           R"(, "rate": 20}, {"type": "ParticleSystemRenderer", "sorting_order": 3}]})";
}

class ParticleSystemHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::RegisterParticleComponents();
        mx::log::ClearRecent();
        // Bundles are global state, so any left by another test go first; otherwise a second
        // common.assetbundle could already be loaded.
        mx::AssetBundles::UnloadAll(true);
        // In two_systems the inactive child has the longest duration, so counting it would delay
        // the removal to 9.5 s. In one_loops a finite system sits beside a looping one. The broken
        // prefab is JSON cut off inside its array, so it is found but cannot be parsed.
        mx::AssetBundles::LoadFromMemory(
            ZipBytes({{"assets/builds/effects/two_systems.prefab",
                       R"({"children": [)" + System("short", 1.0f, false) + "," +
                           System("long", 2.5f, false) + "," + System("hidden", 9.0f, false, false) + "]}"},
                      {"assets/builds/effects/one_loops.prefab", R"({"children": [)" +
                                                                     System("once", 1.0f, false) + "," +
                                                                     System("loop", 1.0f, true) + "]}"},
                      {"assets/builds/effects/broken.prefab", R"({"children": [)"}}),
            "common.assetbundle");
        parent = mx::Node::Create("parent");
    }
    void TearDown() override { mx::AssetBundles::UnloadAll(true); }

    AppHarness app;
    mx::Node* parent = nullptr;
};

TEST_F(ParticleSystemHelperTest, EffectTakesTheOrderEverywhereAndGoesAfterItsLongestSystem) {
    mx::Node* fx = ParticleSystemHelper::Instantiate("two_systems", parent, mx::Vec3{3, 4, 0}, 32767);
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->Parent(), parent);
    EXPECT_EQ(fx->WorldPosition(), mx::Vec3(3, 4, 0));
    auto renderers = fx->GetComponentsInChildren<mx::ParticleSystemRenderer>(true);
    ASSERT_EQ(renderers.size(), 3u);  // the inactive child's too
    for (auto* r : renderers) EXPECT_EQ(r->GetSortingOrder(), 32767);

    // The inactive 9 s system does not count: 2.5 + 0.5 s.
    mx::Weak<mx::Node> weak(fx);
    // The effect is due to go at 3.0 s: at 2.9 s it must still exist, and at 3.1 s it must be
    // gone.
    app.Seconds(2.9);
    EXPECT_TRUE(weak);
    app.Seconds(0.2);
    EXPECT_FALSE(weak);
}

TEST_F(ParticleSystemHelperTest, ALoopingSystemKeepsTheEffectAndDontDestroyNeverGoes) {
    mx::Weak<mx::Node> looping(ParticleSystemHelper::Instantiate("one_loops", parent, 10));
    mx::Weak<mx::Node> kept(ParticleSystemHelper::DontDestroyInstantiate("two_systems", parent, 10));
    ASSERT_TRUE(looping);
    ASSERT_TRUE(kept);
    // Well past the ends that would otherwise apply: 1.5 s for one_loops if only its durations
    // counted, and 3.0 s for two_systems.
    app.Seconds(8);
    EXPECT_TRUE(looping);
    EXPECT_TRUE(kept);
}

// An absent asset and an unparsable one give the same result, null and the same log message. The
// child count at the end shows that no half-built node is left under the parent.
TEST_F(ParticleSystemHelperTest, AFailedInstantiateReturnsNothing) {
    EXPECT_EQ(ParticleSystemHelper::Instantiate("missing_fx", parent, mx::Vec3{}, 32767), nullptr);
    EXPECT_TRUE(mx::log::RecentContains("asset missing_fx no find!"));
    EXPECT_EQ(ParticleSystemHelper::Instantiate("broken", parent, 5), nullptr);
    EXPECT_TRUE(mx::log::RecentContains("asset broken no find!"));
    EXPECT_EQ(ParticleSystemHelper::DontDestroyInstantiate("", parent, 5), nullptr);
    EXPECT_EQ(parent->ChildCount(), 0u);
}

TEST_F(ParticleSystemHelperTest, UpdateLayerLiftsAndATimedLiftRestartsItsPeriod) {
    mx::Node* button = mx::Node::Create("button", parent);
    ParticleSystemHelper::UpdateLayer(button, 2.f, 500);
    auto* canvas = button->GetComponent<mx::Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->override_sorting);
    EXPECT_EQ(canvas->sorting_order, 500);
    EXPECT_TRUE(button->GetComponent<mx::GraphicRaycaster>());

    app.Seconds(1);
    // The second lift comes at 1 s and moves the end from 2 s to 3 s. It reuses the canvas already
    // there and only changes its order, so the node still has one canvas.
    ParticleSystemHelper::UpdateLayer(button, 2.f, 600);
    EXPECT_EQ(button->GetComponents<mx::Canvas>().size(), 1u);
    EXPECT_EQ(button->GetComponent<mx::Canvas>()->sorting_order, 600);
    app.Seconds(1.5);  // past the first period's end
    EXPECT_TRUE(button->GetComponent<mx::Canvas>());
    // 1 + 1.5 + 0.6 makes 3.1 s, just past the restarted period.
    app.Seconds(0.6);
    EXPECT_FALSE(button->GetComponent<mx::Canvas>());
    EXPECT_FALSE(button->GetComponent<mx::GraphicRaycaster>());
}

}  // namespace

namespace {

// The period must be counted by something that keeps running while the lifted node is inactive. A
// timer that paused with the node would leave the canvas in place when the card is shown again.
TEST_F(ParticleSystemHelperTest, TimedLiftEndsOnTimeWhileItsObjectIsInactive) {
    mx::Node* card = mx::Node::Create("card", parent);
    ParticleSystemHelper::UpdateLayer(card, 1.f, 700);
    ASSERT_TRUE(card->GetComponent<mx::Canvas>());
    card->SetActive(false);  // a card put away mid-lift
    app.Seconds(1.2);
    EXPECT_FALSE(card->GetComponent<mx::Canvas>()) << "the raised canvas outlived its period";
    EXPECT_FALSE(card->GetComponent<mx::GraphicRaycaster>());
    card->SetActive(true);
    app.Frames(1);
    EXPECT_FALSE(card->GetComponent<mx::Canvas>());
}

}  // namespace
