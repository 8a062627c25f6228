// The play screen mid-game as a returning player sees it at the phone's half size: the
// counters with their icons, settings and theme, a few cards drawn, the clock running and
// the bar in. Compared with its committed reference; MX_UPDATE_REFERENCES=1 writes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <vector>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "board/core/SolitaireStart.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "support/GameRun.hpp"
#include "support/ScreenPixels.hpp"

namespace {

TEST(PlayScreenshotTest, MidGameMatchesItsPicture) {
    GameRun run(screentest::Offscreen(540, 960));
    mx::Random::Seed(42);  // the live aquarium's bubbles and rays behind the board, alike every run
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(1);
    GameData& data = GameData::Get();
    data.magic_data.reset();  // no magic card: the bar comes in after the deal
    data.time_mode_setting = true;
    data.score_mode_setting = true;
    data.right_hand_mode_setting = true;
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 1);
    mx::Random::Seed(7);
    mx::Random::Shuffle(deck.begin(), deck.end());
    auto start = SolitaireStart::FromList(deck, false);
    ASSERT_TRUE(start);
    MySolitaireHelper::PlayNormalSoltaireLevel(*start, nullptr);
    ASSERT_TRUE(run.RunUntilPlay());
    ASSERT_TRUE(
        run.Harness().RunUntil([&] { return run.Board() && run.Board()->Available(); }, 20, "the deal"));
    run.Harness().Seconds(0.5);
    const std::string stock =
        "_Scene_Manager/default/play_scene(Clone)/main_canvas/root/solitaire_board/collect_next_layouts/"
        "next_layouts/next_hide_pokers";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(run.Tap(stock));
        run.Harness().Seconds(0.4);
    }
    run.Harness().Seconds(1.2);
    ASSERT_TRUE(run.Board()->ButtonBar()->ActiveInHierarchy());
    screentest::ExpectFrameMatchesReference(
        run.Harness(), std::filesystem::path(MX_SOURCE_DIR) / "tests/screens/references", "play_midgame.png");
}

}  // namespace
