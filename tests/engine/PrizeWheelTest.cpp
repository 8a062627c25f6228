// The prize wheel: the pick by weight, where the wheel stops, and a spin on a wheel of
// slots inside the headless app (its events, its one spin at a time, its end).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/PrizeWheel.hpp"

namespace mx {
namespace {

// The share each slot wins over `n` picks from the engine's generator, in percent.
std::vector<double> Shares(const std::vector<int>& weights, int n) {
    // Negative weights add 0 here, so the rolls run from 0 to the sum the slots can really win.
    // {5, 0, -3, 5} sums to 10; adding the -3 would give 7 and leave the last slot only rolls 5
    // and 6.
    int sum = 0;
    for (int w : weights) sum += std::max(0, w);
    std::vector<double> wins(weights.size(), 0);
    for (int i = 0; i < n; ++i) {
        const int slot = PrizeWheel::Pick(weights, Random::Range(0, sum));
        if (slot >= 0) wins[static_cast<std::size_t>(slot)] += 1;
    }
    for (double& w : wins) w = 100.0 * w / n;
    return wins;
}

TEST(PrizeWheelPick, SlotsWinByTheirWeights) {
    // The fixed seed repeats the same draws, so the tolerances cannot fail by chance on one run
    // and pass on the next.
    Random::Seed(3);
    const std::vector<double> three = Shares({50, 30, 20}, 20000);
    EXPECT_NEAR(three[0], 50, 1.5);
    EXPECT_NEAR(three[1], 30, 1.5);
    EXPECT_NEAR(three[2], 20, 1.5);
    // The shipped wheel's eight.
    const std::vector<int> shipped = {20, 10, 20, 15, 8, 12, 10, 5};
    const std::vector<double> eight = Shares(shipped, 100000);
    // The weights add up to 100, so each compares directly with a share in percent.
    for (std::size_t i = 0; i < shipped.size(); ++i) EXPECT_NEAR(eight[i], shipped[i], 1) << i;

    const std::vector<double> zero = Shares({5, 0, -3, 5}, 10000);
    EXPECT_EQ(zero[1], 0) << "a weight of 0 never wins";
    EXPECT_EQ(zero[2], 0) << "nor a negative one";
    EXPECT_EQ(PrizeWheel::Pick(std::vector<int>{0, 0}, 0), -1);
    EXPECT_EQ(PrizeWheel::Pick(std::vector<int>{2, 3}, 5), -1) << "past the sum";
    // Rolls 0 and 1 belong to the first slot, 2 to 4 to the second: 1 and 2 are the two sides of
    // the border.
    EXPECT_EQ(PrizeWheel::Pick(std::vector<int>{2, 3}, 1), 0);
    EXPECT_EQ(PrizeWheel::Pick(std::vector<int>{2, 3}, 2), 1);
}

// The wheel turns towards negative angles by at least five turns and less than six. From 17 with
// slot 1 (-45) and offset 7 the end must equal 52 modulo 360 and lie between -2143 and -1783,
// which gives -2108.
TEST(PrizeWheelPick, TheWinnerStopsUnderTheTopPointerAfterFiveTurns) {
    for (float from : {0.f, 17.f, -3615.f, 720.f}) {
        for (int slot = 0; slot < 8; ++slot) {
            const float slot_degrees = -45.f * static_cast<float>(slot);
            for (float offset : {-7.f, 0.f, 7.f}) {
                const float end = PrizeWheel::EndRotation(from, slot_degrees, offset);
                EXPECT_LE(end, from - 5 * 360.f + 1e-3f);
                EXPECT_GT(end, from - 6 * 360.f - 1e-3f);
                // Where the slot points then, from the top: the offset, turn for turn.
                float at = std::fmod(end + slot_degrees - offset, 360.f);
                // fmod keeps the sign of its first argument, so a tiny miss can come out near 360
                // or -360; folding into -180 to 180 brings 359.99 to -0.01.
                if (at < -180) at += 360;
                if (at > 180) at -= 360;
                EXPECT_NEAR(at, 0, 1e-2) << from << " " << slot << " " << offset;
            }
        }
    }
}

class PrizeWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetConsole(false);
        // A directory named after the test, emptied before and after, keeps one test's data from
        // reaching another.
        dir_ = std::filesystem::temp_directory_path() /
               ("mx_prize_wheel_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        AppOptions options;
        options.data_dir = dir_;
        // 1/64 is exact in binary, so adding up steps brings no rounding drift.
        options.fixed_step = 1.0 / 64;
        app_ = std::make_unique<App>(options);
        ASSERT_TRUE(app_->Start()) << app_->LastError();
        TweenManager::Get().Clear();
        wheel_node_ = Node::Create("wheel");
        wheel_ = wheel_node_->AddComponent<PrizeWheel>();
        for (int i = 0; i < 4; ++i) {
            Node* slot = Node::Create("slot_" + std::to_string(i), wheel_node_);
            slot->rotation_z = -90.f * static_cast<float>(i);
            // Only slot 2 has any weight, which makes the winner certain without seeding the
            // generator.
            slot->AddComponent<PrizeWheelSlot>()->weight = i == 2 ? 1 : 0;
        }
        Node::Create("decoration", wheel_node_);  // not a slot
        wheel_->spin_started.AddListener([this] { ++started_; });
        wheel_->spin_finished.AddListener([this](int slot) { finished_.push_back(slot); });
    }
    void TearDown() override {
        // The tween manager is reached through a static call, so tweens left by one test could run
        // on into the next.
        TweenManager::Get().Clear();
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    void Seconds(double s) { app_->StepSeconds(s); }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
    Node* wheel_node_ = nullptr;
    PrizeWheel* wheel_ = nullptr;
    int started_ = 0;
    std::vector<int> finished_;
};

TEST_F(PrizeWheelTest, ASpinTurnsFourSecondsAndNamesItsSlot) {
    ASSERT_EQ(wheel_->Slots().size(), 4u) << "the children with a slot, in order";
    ASSERT_TRUE(wheel_->Spin());
    EXPECT_EQ(started_, 1);
    EXPECT_EQ(wheel_->Target(), 2) << "known as it starts";
    EXPECT_FALSE(wheel_->Spin()) << "one spin at a time";
    Seconds(3.9);
    EXPECT_TRUE(finished_.empty());
    EXPECT_LT(wheel_node_->rotation_z, -5 * 360.f + 360.f) << "most of the way already, easing out";
    Seconds(0.2);
    ASSERT_EQ(finished_, std::vector<int>{2});
    EXPECT_FALSE(wheel_->Spinning());
    // Slot 2 sits at -180 degrees on the wheel, so this is its angle from the top. Sectors are 90
    // degrees wide, and 35 % of half of one is 15.75.
    float at = std::fmod(wheel_node_->rotation_z - 180.f, 360.f);
    if (at < -180) at += 360;
    if (at > 180) at -= 360;
    EXPECT_LE(std::abs(at), 0.35f * 45.f + 1e-2f) << "slot 2 under the pointer, within 35 % of half a sector";
    EXPECT_TRUE(wheel_->Spin()) << "free again";
}

TEST_F(PrizeWheelTest, NoWeightNoSpinAndAWheelGoneRaisesNothing) {
    ASSERT_TRUE(wheel_->SetWeight(2, 0));
    EXPECT_FALSE(wheel_->SetWeight(4, 1)) << "no fifth slot";
    // Earlier lines are dropped so that the warning can only come from the spin below.
    log::ClearRecent();
    EXPECT_FALSE(wheel_->Spin());
    EXPECT_TRUE(log::RecentContains(log::Level::Warning, "[PrizeWheel]"));
    EXPECT_EQ(started_, 0);

    ASSERT_TRUE(wheel_->SetWeight(0, 3));
    ASSERT_TRUE(wheel_->Spin());
    // One second into a spin of four the wheel goes; the four seconds after that pass the moment
    // it would have finished.
    Seconds(1);
    Destroy(wheel_node_);
    Seconds(4);
    EXPECT_TRUE(finished_.empty());
}

}  // namespace
}  // namespace mx
