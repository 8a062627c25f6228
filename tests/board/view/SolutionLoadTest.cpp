// The shipped deal lists as the start-up reads them: every file, a frame around each,
// no line skipped; and the picks over what was read.

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "BoardTestSupport.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "app/GameData.hpp"
#include "board/core/CoreLog.hpp"
#include "board/core/DateTime.hpp"
#include "board/core/DealLines.hpp"
#include "board/view/SolutionHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"

namespace boardtest {
namespace {

struct Runner : mx::Component {};

class SolutionLoadTest : public BoardTest {
protected:
    // Runs StartInitialized to its end; the frames it took.
    std::int64_t Load() {
        mx::Node* n = mx::Node::Create("solution_runner");
        auto* runner = n->AddComponent<Runner>();
        const std::int64_t f0 = mx::Time::FrameCount();
        runner->StartRoutine(SolutionHelper::StartInitialized());
        EXPECT_TRUE(
            app_.RunUntil([runner] { return runner->RunningRoutineCount() == 0; }, 30, "lists loaded"));
        const std::int64_t frames = mx::Time::FrameCount() - f0;
        mx::Destroy(n);
        return frames;
    }
};

TEST_F(SolutionLoadTest, EveryShippedFileIsReadWholeAFrameApart) {
    std::vector<std::string> warnings;
    board::SetLogSink([&warnings](board::LogLevel level, std::string_view text) {
        if (level != board::LogLevel::Info) warnings.emplace_back(text);
    });
    const std::int64_t frames = Load();
    board::SetLogSink({});
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const board::DealLists& lists = SolutionHelper::lists;
    EXPECT_EQ(lists.normal_solitaire_datas.size(), 3000u);
    EXPECT_EQ(lists.three_solitaire_datas.size(), 2000u);
    EXPECT_EQ(lists.daily_solitaire_datas.size(), 1095u);
    // Thirteen files, a frame before and after each.
    EXPECT_GE(frames, 26);
    // A second start-up reads them afresh, not on top.
    Load();
    EXPECT_EQ(SolutionHelper::lists.normal_solitaire_datas.size(), 3000u);
}

TEST_F(SolutionLoadTest, PicksComeFromTheLoadedListsAndTheFirstDeals) {
    Load();
    GameData& data = GameData::Get();
    data.three_hand_mode_setting = false;
    data.normal_play_count = 0;
    // The first normal game is the shipped first deal of game 1.
    std::ifstream in(std::string(MX_SOURCE_DIR) +
                     "/assets/bundles/local/local/levels/normal_hand_mode/1.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto first = board::DealLines::ParseFirstDeal(text.str(), "1.json");
    ASSERT_TRUE(first);
    ASSERT_EQ(SolutionHelper::TutorialSolitaireStart(false), first);
    ASSERT_TRUE(SolutionHelper::RandomSolitaireStart());

    // Past the first deals: a random easy line, which leaves the list.
    data.normal_play_count = 1000;
    data.level_easy = true;
    EXPECT_FALSE(SolutionHelper::TutorialSolitaireStart(false));
    const std::size_t before = SolutionHelper::lists.normal_solitaire_datas.size();
    const auto start = SolutionHelper::RandomSolitaireStart();
    ASSERT_TRUE(start);
    EXPECT_EQ(SolutionHelper::lists.normal_solitaire_datas.size(), before - 1);

    // The third daily deal of 2020-01-02 is line 5, in draw three.
    const auto date = board::DateTime::FromCivil(2020, 1, 2, 15, 30);
    ASSERT_TRUE(date);
    const auto daily = SolutionHelper::DailySolitaireStart(*date, 3);
    ASSERT_TRUE(daily);
    EXPECT_TRUE(daily->three_hand_mode);
    auto cards = board::DealLines::ParseCards(SolutionHelper::lists.daily_solitaire_datas[5]);
    ASSERT_TRUE(cards);
    const auto expected = SolitaireStart::FromList(*cards, true);
    ASSERT_TRUE(expected);
    EXPECT_EQ(daily->normal_pokers, expected->normal_pokers);
    EXPECT_EQ(daily->next_hide_pokers, expected->next_hide_pokers);
}

TEST_F(SolutionLoadTest, ADamagedOrMissingFileCostsOnlyItsOwnDeals) {
    std::string deck;
    for (int c = 1; c <= 52; ++c) deck += (c > 1 ? "," : "") + std::to_string(c);
    const std::string damaged(64, 'Q');
    std::string bytes = bundle_test::ZipBytes(
        {{"assets/builds/test/levels/trial_deals_1.csv", damaged},
         {"assets/builds/test/levels/trial_deals_2.csv", "1," + deck + "\n0," + deck + "\n"},
         {"assets/builds/test/levels/trial_deals_4.csv", "0," + deck + "\nnot a deal\nnor this\n"}},
        false);
    bytes[bytes.find(damaged) + 10] = 'X';  // the first file fails its CRC
    auto bundle = mx::AssetBundles::LoadFromMemory(bytes, "trial_deals.assetbundle");
    ASSERT_TRUE(bundle);
    mx::log::ClearRecent();
    std::vector<std::string> warnings;
    board::SetLogSink([&warnings](board::LogLevel level, std::string_view text) {
        if (level != board::LogLevel::Info) warnings.emplace_back(text);
    });
    std::vector<std::string> deals;
    mx::Node* n = mx::Node::Create("solution_runner");
    auto* runner = n->AddComponent<Runner>();
    runner->StartRoutine(
        SolutionHelper::LoadSolitaireDatas(deals, "assets/builds/test/levels/trial_deals_{0}.csv", true));
    EXPECT_TRUE(app_.RunUntil([runner] { return runner->RunningRoutineCount() == 0; }, 30, "loaded"));
    board::SetLogSink({});
    mx::Destroy(n);
    mx::AssetBundles::Unload(bundle, true);

    EXPECT_EQ(deals, (std::vector<std::string>{"1," + deck, "0," + deck, "0," + deck}));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "trial_deals_1.csv cannot be read"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "trial_deals_3.csv is missing"));
    // The bad lines of a file: one warning with their count and the first.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("trial_deals_4.csv: 2 lines are not deals, the first at line 2"), std::string::npos)
        << warnings[0];
}

}  // namespace
}  // namespace boardtest
