/*
 * Opens the packed fish and aquarium bundles and checks that their contents match the tables. The
 * tables say what to look for: an id gives the bundle's name, and for a fish the prefab's as well,
 * while decoration ids give the slots a background must have. Each pass loads one bundle,
 * instantiates its templates, inspects the nodes, then destroys them and unloads the bundle, so
 * that its assets cannot stand in for those of the next. The log is cleared at the start of a pass
 * so that a message belongs to the item being checked.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/GameTypes.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "events/FeatureFixture.hpp"
#include "framework/LoaderHelper.hpp"
#include "support/AppHarness.hpp"

namespace {

// The shipped aquarium content as the build packed it: fish, aquariums and the templates
// the live aquarium instantiates.
class AquariumContentTest : public ::testing::Test {
protected:
    // The order matters: types are registered before a template is instantiated, old tables are
    // dropped, and the content source is set before LoadTables reads from it.
    void SetUp() override {
        GameTypes::Register();
        MyAquariumHelper::ResetForTests();
        MyDecorationsHelper::ResetForTests();
        TableAsset::SetSourceForTests(FeatureFixture::ContentSource());
        MyAquariumHelper::LoadTables();
        MyDecorationsHelper::LoadTables();
    }
    void TearDown() override {
        // Bundles go first, together with their assets. The harness is a member and is destroyed
        // after TearDown, so it still exists while they are unloaded.
        mx::AssetBundles::UnloadAll(true);
        TableAsset::SetSourceForTests({});
        MyAquariumHelper::ResetForTests();
        MyDecorationsHelper::ResetForTests();
    }
    AppHarness app;
    // Looks for a loaded bundle first, so asking twice does not open the file again. The tests
    // check the result for null before using its assets.
    static std::shared_ptr<mx::AssetBundle> Load(const std::string& name) {
        if (auto loaded = mx::AssetBundles::Find(name)) return loaded;
        return mx::AssetBundles::LoadFromFile(std::string(MX_DATA_DIR) + "/" + name);
    }
};

TEST_F(AquariumContentTest, EveryFishHasItsBundleArtAndThreeAnimations) {
    // The exact count also guards the loop, which would pass without checking anything if the
    // table were empty. A change in the number of fish has to be made here too.
    ASSERT_EQ(MyAquariumHelper::marivexes.size(), 45u);
    for (const FishConfig& fish : MyAquariumHelper::marivexes) {
        SCOPED_TRACE(fish.string_fish);
        mx::log::ClearRecent();
        const std::string bundle = "fish_" + fish.string_fish + ".assetbundle";
        ASSERT_NE(Load(bundle), nullptr);
        // The search is limited to this one bundle, so a prefab of the same name elsewhere cannot
        // hide a missing one.
        auto model = LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle},
                                                          fish.string_fish + ".prefab");
        ASSERT_NE(model, nullptr);
        mx::Node* node = model->Instantiate(nullptr);
        const mx::Vec2 size = node->RectSize();
        EXPECT_GE(size.x, 300);
        EXPECT_LE(size.x, 420);
        EXPECT_GE(size.y, 160);
        EXPECT_LE(size.y, 300);
        EXPECT_EQ(node->pivot, (mx::Vec2{0.5f, 0.5f}));
        auto* art =
            node->Find("skeleton") ? node->Find("skeleton")->GetComponent<mx::SkeletalGraphic>() : nullptr;
        ASSERT_NE(art, nullptr);
        ASSERT_TRUE(art->Data()) << "the skeleton loads cleanly";
        for (const char* name : {"youdong1", "youdong2", "dianji_fangda"})
            EXPECT_TRUE(art->HasAnimation(name)) << name;
        // The first swimming animation may vary widely, from 0.89 to 1.51 seconds, while the other
        // two must be within 0.01 of their length.
        EXPECT_NEAR(art->Data()->FindAnimation("youdong1")->duration, 1.2, 0.31);
        EXPECT_NEAR(art->Data()->FindAnimation("youdong2")->duration, 1.6, 0.01);
        EXPECT_NEAR(art->Data()->FindAnimation("dianji_fangda")->duration, 0.8, 0.01);
        EXPECT_FALSE(art->GetMesh().Empty());
        EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Error, "")) << "no error while loading";
        // The node is destroyed before its bundle, because unloading with true also takes away the
        // assets its skeleton draws from.
        mx::Destroy(node);
        mx::AssetBundles::Unload(mx::AssetBundles::Find(bundle), true);
    }
}

TEST_F(AquariumContentTest, EveryAquariumHasItsBandsBackgroundSlotsAndEffects) {
    // Stays loaded for the whole test, unlike the aquarium bundles, since the shared templates at
    // the end are looked up without naming a bundle.
    ASSERT_NE(Load("common.assetbundle"), nullptr);
    for (const AquariumConfig& aquarium : MyAquariumHelper::aquarium_configs) {
        SCOPED_TRACE(aquarium.string_aquarium);
        mx::log::ClearRecent();
        const std::string bundle = aquarium.string_aquarium + ".assetbundle";
        ASSERT_NE(Load(bundle), nullptr);
        const std::vector<std::string> only{bundle};
        auto depth = LoaderHelper::GetAsset<mx::TextAsset>(only, "aquarium_depth_config.csv");
        ASSERT_NE(depth, nullptr);
        const auto bands = MyAquariumHelper::ParseDepthConfigs(depth->text);
        // Four bands that together run from depth 0 to 10; the first and last entries are read as
        // the ends, so the file has to list them in order.
        ASSERT_EQ(bands.size(), 4u);
        EXPECT_EQ(bands.front().start_position_z, 0);
        EXPECT_EQ(bands.back().limit_position_z, 10);

        auto background = LoaderHelper::GetAsset<mx::Template>(only, "background.prefab");
        ASSERT_NE(background, nullptr);
        mx::Node* scene = background->Instantiate(nullptr);
        // Each decoration of this aquarium needs a node named by SlotName in the background, or it
        // would have no place to stand.
        for (const DecorationConfig& d :
             MyDecorationsHelper::GetDecorationConfigInAquarium(aquarium.string_aquarium))
            EXPECT_NE(scene->Find(MyDecorationsHelper::SlotName(d.identifier)), nullptr) << d.identifier;
        EXPECT_NE(scene->Find("background_front"), nullptr);
        // Counted because the loop would also pass with no plants at all; the check after it
        // demands at least two.
        int plants = 0;
        for (auto* art : scene->GetComponentsInChildren<mx::SkeletalGraphic>(true)) {
            EXPECT_TRUE(art->Data()) << art->node()->name;
            EXPECT_TRUE(art->HasAnimation("sway")) << art->node()->name;
            ++plants;
        }
        EXPECT_GE(plants, 2);

        auto under = LoaderHelper::GetAsset<mx::Template>(only, "under_water.prefab");
        ASSERT_NE(under, nullptr);
        mx::Node* effects = under->Instantiate(nullptr);
        // 15 lies beyond the last band's limit of 10.
        EXPECT_EQ(effects->position.z, 15);
        // Adds up the particle caps of all systems, so the 40 is a budget for the aquarium as a
        // whole: two systems of 20 pass, 20 and 21 do not.
        int most = 0;
        for (auto* ps : effects->GetComponentsInChildren<mx::ParticleSystem>(true)) {
            EXPECT_TRUE(ps->node()->ActiveSelf()) << "no effect is authored inactive";
            most += ps->max_particles;
        }
        EXPECT_LE(most, 40);
        // Checked after both templates have been instantiated, so a warning from either one fails
        // the aquarium.
        EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Warning, "[Template]"));
        mx::Destroy(scene);
        mx::Destroy(effects);
        mx::AssetBundles::Unload(mx::AssetBundles::Find(bundle), true);
    }
    // By now the aquarium bundles are unloaded, so these templates must be found without any of
    // them.
    for (const char* name :
         {"aquarium_background", "sun_rays", "effect_by_fish", "quickly_by_fish", "transition_scene"})
        EXPECT_NE(LoaderHelper::GetAsset<mx::Template>(std::string(name) + ".prefab"), nullptr) << name;
}

}  // namespace
