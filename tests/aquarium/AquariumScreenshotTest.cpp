/*
 * Draws the hub over saved players' aquariums, and a sheet of fish, and compares the frames with
 * committed pictures or saves them to be looked at. A hub shot goes from record file to seeded
 * game to a frame after a fixed wait; the sheet needs no player and builds its nodes straight from
 * the fish bundles. Matching depends on every run drawing the same frame, so the random seed and
 * the clock are set before the game starts, and the fish are frozen at a set moment of their swim.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameTypes.hpp"
#include "aquarium/FishThumnail.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/DateTime.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Image.hpp"
#include "framework/LoaderHelper.hpp"
#include "platform/DeviceProfile.hpp"
#include "support/GameRun.hpp"
#include "support/ScreenPixels.hpp"

namespace {

// Built from the source directory given at compile time, so the working directory of the test run
// does not matter.
const std::filesystem::path kReferences = std::filesystem::path(MX_SOURCE_DIR) / "tests/aquarium/references";

// Reads the whole file as it is. A file that can't be opened gives an empty string and no error at
// this point.
std::string Record(const char* name) {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/records/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The hub over an aquarium of the record, 20 s after it opened, from a fixed seed; the
// shots land in <build>/screenshots.
void HubOver(const char* record, const char* shot, bool reference, int memory_mb = 8192) {
    GameRun run(screentest::Offscreen(540, 960));
    // The device profile is touched only for a size other than the default, and before Start, so
    // that the game comes up on the changed phone.
    if (memory_mb != 8192) {
        mx::platform::DeviceProfile phone = mx::platform::DeviceProfile::Current();
        phone.memory_mb = memory_mb;
        mx::platform::DeviceProfile::Set(phone);
    }
    // Must come before Start, since whatever the game draws at random from then on follows from
    // this seed.
    mx::Random::Seed(42);
    // A fixed day: the hub's countdowns (the lucky card's) read the same in every run.
    run.Harness().SetWallClock(mx::DateTime::FromCivil(2027, 1, 10, 10, 0, 0));
    run.Seed(Record(record));
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(20);
    // A reference shot is compared and done; any other goes on to be saved under its name, and
    // only the saving is checked.
    if (reference) {
        screentest::ExpectFrameMatchesReference(run.Harness(), kReferences, shot);
        return;
    }
    screentest::Screen screen(run.Harness(), shot);
    ASSERT_TRUE(screen.Ok());
}

TEST(AquariumScreenshotTest, TheHubOverTheKelpForestMatchesItsPicture) {
    HubOver("aquarium_002_fish.json", "hub_over_aquarium_002.png", true);
}

// These frames are not compared, so a change in their look does not fail the test. The last one
// repeats aquarium 002 with 2048 MB of memory in place of 8192.
TEST(AquariumScreenshotTest, TheHubOverTheOtherAquariumsAndTheLowTierDraw) {
    HubOver("aquarium_001_fish.json", "hub_over_aquarium_001.png", false);
    HubOver("aquarium_003_fish.json", "hub_over_aquarium_003.png", false);
    HubOver("aquarium_002_fish.json", "hub_over_aquarium_002_low_tier.png", false, 2048);
}

// Aquarium 001's fifteen fish 0.3 s into their swim, then fish 1 locked and fish 2 still.
TEST(AquariumScreenshotTest, TheCoralReefFishSheetMatchesItsPicture) {
    AppHarness app(screentest::Offscreen(1080, 1920));
    // No game is started here, so the component types the fish templates are made of have to be
    // registered by hand before anything is instantiated.
    GameTypes::Register();
    mx::Node* canvas = mx::Node::Create("sheet");
    canvas->AddComponent<mx::Canvas>();
    canvas->AddComponent<mx::CanvasScaler>();
    mx::Node* water = mx::Node::Create("water", canvas);
    // Anchors from 0 to 1 with a size of 0 stretch the water over the whole canvas.
    water->anchor_min = {0, 0};
    water->anchor_max = {1, 1};
    water->size = {0, 0};
    water->AddComponent<mx::Image>()->SetColor({0.12f, 0.4f, 0.6f, 1});
    std::vector<std::string> ids;
    for (int i = 1; i <= 15; ++i) ids.push_back(std::to_string(i));
    ids.push_back("1");
    ids.push_back("2");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string bundle = "fish_" + ids[i] + ".assetbundle";
        // Fish 1 and 2 come up a second time at the end of the list, when their bundles are
        // already loaded.
        if (!mx::AssetBundles::Find(bundle))
            mx::AssetBundles::LoadFromFile(std::string(MX_DATA_DIR) + "/" + bundle);
        auto model =
            LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, ids[i] + ".prefab");
        ASSERT_NE(model, nullptr) << ids[i];
        mx::Node* fish = model->Instantiate(canvas);
        // Three to a row, with integer division giving the row: i = 4 lands at x = 0, y = 500, and
        // the last, i = 16, at x = 0, y = -700.
        fish->position = {-360.f + 360.f * static_cast<float>(i % 3),
                          800.f - 300.f * static_cast<float>(i / 3), 0};
        fish->scale = {0.8f, 0.8f, 1};
        auto* art = fish->GetComponentInChildren<mx::SkeletalGraphic>();
        ASSERT_NE(art, nullptr);
        // The track is cleared and restarted so that the 0.3 s count from the animation's
        // beginning, and the freeze comes last to keep the later frames from moving the pose.
        art->ClearTrack(0);
        art->SetAnimation(0, "youdong1", true);
        art->Step(0.3);
        art->Freeze();
        // Indexes 15 and 16 are the repeated fish 1 and 2, which can be compared on the sheet with
        // their plain copies at 0 and 1.
        if (i == 15) fish->AddComponent<FishThumnail>()->SetStatus(false);
        if (i == 16) fish->AddComponent<FishThumnail>()->StopAnim();
    }
    app.Frames(2);
    screentest::ExpectFrameMatchesReference(app, kReferences, "coral_reef_fish_sheet.png");
    // Bundles are reached through static calls, so they are let go here and not left loaded for
    // tests later in the same process.
    mx::AssetBundles::UnloadAll(true);
}

}  // namespace
