#include <gtest/gtest.h>

#include <filesystem>

#include "engine/DateTime.hpp"
#include "engine/Random.hpp"
#include "support/GameRun.hpp"
#include "support/ScreenPixels.hpp"

namespace {

// The English hub of a returning player after its entrance, at the phone's half size, over
// the Coral Reef (its bubbles and sun rays from a fixed seed), on a day of the lucky card:
// its button and the wheel's in the right column.
TEST(HubScreenshotTest, TheHubAfterItsEntranceMatchesItsPicture) {
    GameRun run(screentest::Offscreen(540, 960));
    mx::Random::Seed(20);
    run.Harness().SetWallClock(mx::DateTime::FromCivil(2027, 1, 10, 10, 0, 0));
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(3);  // the entrance, and the play button grown in
    screentest::ExpectFrameMatchesReference(
        run.Harness(), std::filesystem::path(MX_SOURCE_DIR) / "tests/screens/references", "hub_en.png");
}

}  // namespace
