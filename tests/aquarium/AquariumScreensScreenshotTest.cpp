// The aquarium chooser and the collection book drawn at 540x960 over a level-5 Coral Reef
// player, English against committed pictures; the chooser in Chinese and the book of a
// low-tier phone (still fish) land in <build>/screenshots to be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aquarium/AquariumScreenFixture.hpp"
#include "engine/Random.hpp"
#include "platform/DeviceProfile.hpp"
#include "support/ScreenPixels.hpp"

namespace {

const std::filesystem::path kReferences = std::filesystem::path(MX_SOURCE_DIR) / "tests/aquarium/references";

// Nine reef fish, one of them with a copy kept; the book's gifts already paid.
std::string Player() {
    std::string fishes = "[";
    for (int i = 1; i <= 9; ++i) {
        if (i > 1) fishes += ",";
        fishes += R"({"string_fish": ")" + std::to_string(i) + R"(", "fish_number": )" + (i == 9 ? "2" : "1") +
                  R"(, "fish_number_aquarium": 1})";
    }
    fishes += "]";
    return AquariumScreenTest::Record(4, fishes, R"({"total_experience": 40})", 10);
}

struct Shot {
    const char* name;
    const char* button;  // of the hub's bottom bar
    bool reference;
    int memory_mb = 8192;
    const char* language = "English";
};

void Take(const Shot& shot) {
    GameRun run(screentest::Offscreen(540, 960));
    mx::platform::DeviceProfile phone = mx::platform::DeviceProfile::Current();
    phone.memory_mb = shot.memory_mb;
    phone.system_language = shot.language;
    mx::platform::DeviceProfile::Set(phone);
    mx::Random::Seed(42);
    // Gifts 1 and 2 were paid at an earlier look.
    std::string record = Player();
    record.replace(record.find("\"collect_count_view\""), 0, "\"collect_completes\": [1, 2], ");
    run.Seed(record);
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(2);
    ASSERT_TRUE(run.Tap(std::string("_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/") +
                        shot.button));
    run.Harness().Seconds(3);
    if (shot.reference) {
        screentest::ExpectFrameMatchesReference(run.Harness(), kReferences, shot.name);
        return;
    }
    screentest::Screen screen(run.Harness(), shot.name);
    ASSERT_TRUE(screen.Ok());
}

TEST(AquariumScreensScreenshotTest, TheChooserAndTheBookMatchTheirPictures) {
    Take({"aquarium_chooser_en.png", "aquarium_button", true});
    Take({"fish_book_en.png", "fish_button", true});
}

TEST(AquariumScreensScreenshotTest, TheChooserInChineseAndTheLowTierBook) {
    Take({"aquarium_chooser_zh.png", "aquarium_button", false, 8192, "Chinese"});
    Take({"fish_book_low_tier.png", "fish_button", false, 2048});
}

}  // namespace
