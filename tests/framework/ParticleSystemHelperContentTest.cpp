/*
 * Builds each listed effect prefab from the packed common bundle and follows it through its whole
 * life: instantiated under a canvas, emitting, drawn, then gone by itself. The fixture loads the
 * bundle before each case and unloads it afterwards. The time of removal is worked out from the
 * prefab's own systems, so a retimed effect needs no change here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/Log.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/particles/ParticleComponents.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/particles/ParticleSystemRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "support/AppHarness.hpp"

namespace {

class ParticleContentTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        mx::RegisterParticleComponents();
        common_ = mx::AssetBundles::LoadFromFile(std::filesystem::path(MX_DATA_DIR) / "common.assetbundle");
        ASSERT_TRUE(common_) << "the build packs the common bundle";
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp fails, so the bundle may be null here.
        if (common_) mx::AssetBundles::Unload(common_, true);
    }
    AppHarness app;
    std::shared_ptr<mx::AssetBundle> common_;
};

TEST_P(ParticleContentTest, LoadsCleanlyPlaysAndRemovesItself) {
    // Emptied first, so that the warning check after Instantiate sees only what building this
    // effect logged.
    mx::log::ClearRecent();
    mx::Node* screen = mx::Node::Create("screen");
    screen->AddComponent<mx::Canvas>();
    mx::Node* fx = ParticleSystemHelper::Instantiate(GetParam(), screen, mx::Vec3{540, 960, 0}, 32767);
    ASSERT_TRUE(fx);
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Warning, ""));

    float longest = 0;
    auto systems = fx->GetComponentsInChildren<mx::ParticleSystem>();
    ASSERT_FALSE(systems.empty());
    for (auto* ps : systems) {
        // A looping system would keep the effect alive, and the removal check at the end could not
        // hold.
        EXPECT_FALSE(ps->looping);
        longest = std::max(longest, ps->duration);
        auto* r = ps->GetComponent<mx::ParticleSystemRenderer>();
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->GetSprite()) << ps->node()->name;
    }

    app.Seconds(0.1);
    for (auto* ps : systems) EXPECT_FALSE(ps->Particles().empty()) << ps->node()->name;
    mx::UiSystem::Render(nullptr);
    EXPECT_GE(mx::UiSystem::LastItemCount(), systems.size());

    mx::Weak<mx::Node> weak(fx);
    // Stops 0.05 s short of the removal at longest + 0.5, counting the 0.1 s already run. With a
    // longest system of 2 s this reaches 2.45 s, and the next 0.1 s reaches 2.55 s.
    app.Seconds(longest + 0.5 - 0.1 - 0.05);
    EXPECT_TRUE(weak);
    app.Seconds(0.1);
    EXPECT_FALSE(weak);
}

INSTANTIATE_TEST_SUITE_P(Effects, ParticleContentTest,
                         ::testing::Values("ribbons.prefab", "puzzle_effect.prefab", "Firework_Fish_1.prefab",
                                           "Firework_Fish_2.prefab", "Firework_Fish_3.prefab",
                                           "Firework_Fish_4.prefab", "Firework_Fish_5.prefab",
                                           "effect_poker_suit.prefab"));

}  // namespace
