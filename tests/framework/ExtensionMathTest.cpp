/*
 * Covers weighted picks, list picks, integer and curve arithmetic, null checks and countdown
 * texts. The random tests run on a fixed seed and compare either frequencies within a tolerance or
 * properties that hold for every pick. The others compare exact results, mostly at the edges:
 * empty lists, zero weights, overflow and negative values. The countdown test swaps a static
 * lookup function, which has to be cleared again at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Random.hpp"
#include "framework/BeizerHelper.hpp"
#include "framework/MathHelper.hpp"
#include "framework/NormalExtensions.hpp"
#include "framework/TimeSpanExrensions.hpp"

namespace {

class SeededRandom : public ::testing::Test {
protected:
    // A fixed seed makes the frequency checks give the same counts on every run.
    void SetUp() override { mx::Random::Seed(20261227); }
    void TearDown() override { mx::Random::SetSource({}); }
};

// How often each index comes out of `draw` in n draws.
template <class F>
std::vector<int> Histogram(int size, int n, F draw) {
    std::vector<int> counts(static_cast<std::size_t>(size), 0);
    // at() throws for an index outside the list, and a negative one becomes a huge size_t, so a
    // bad draw fails the test instead of writing out of bounds.
    for (int i = 0; i < n; ++i) ++counts.at(static_cast<std::size_t>(draw()));
    return counts;
}

}  // namespace

TEST_F(SeededRandom, WeightedIndexFollowsTheWeights) {
    struct Case {
        std::vector<int> weights;
        std::vector<double> share;  // expected share of each index
    };
    const std::vector<Case> cases = {
        {{1, 1}, {0.5, 0.5}},
        {{0, 5}, {0.0, 1.0}},
        {{0, 0}, {1.0, 0.0}},  // no weight at all: always 0
        {{5, 20, 75}, {0.05, 0.20, 0.75}},
        {{20, 50}, {20.0 / 70, 50.0 / 70}},
    };
    // With 20000 draws the standard error of a share of 0.5 is about 0.0035, so the tolerance of
    // 0.02 leaves ample room.
    const int n = 20000;
    for (const Case& c : cases) {
        const auto counts =
            Histogram(static_cast<int>(c.weights.size()), n, [&] { return MathHelper::Random(c.weights); });
        for (std::size_t i = 0; i < counts.size(); ++i)
            EXPECT_NEAR(static_cast<double>(counts[i]) / n, c.share[i], 0.02) << "weights case, index " << i;
    }
    // An empty list also gives 0, which is not a valid index there, so callers have to check for
    // emptiness themselves.
    EXPECT_EQ(MathHelper::Random({}), 0);
}

TEST_F(SeededRandom, WeightRandomSkipsZeroWeightsAndFallsBackToDefault) {
    // Zero weights stand both first and between the others, where a pick that is off by one at a
    // boundary would return them.
    const std::vector<std::pair<std::string, int>> weights = {{"none", 0}, {"a", 1}, {"zero", 0}, {"b", 3}};
    int a = 0, b = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string pick = NormalExtensions::WeightRandom(weights);
        ASSERT_TRUE(pick == "a" || pick == "b") << pick;
        (pick == "a" ? a : b)++;
    }
    EXPECT_NEAR(a / 4000.0, 0.25, 0.03);
    // When no entry has weight the result is a default-made value, here an empty string, and not
    // the first entry.
    EXPECT_EQ(NormalExtensions::WeightRandom(std::vector<std::pair<std::string, int>>{{"x", 0}, {"y", 0}}),
              "");
    EXPECT_EQ(NormalExtensions::WeightRandom(std::vector<std::pair<int, int>>{}), 0);
}

TEST_F(SeededRandom, ListPicksKeepOrderAndHandleShortLists) {
    std::vector<int> two{7, 9};
    // Asking for more than the list holds leaves it as it is.
    NormalExtensions::Random(two, 3);
    EXPECT_EQ(two, (std::vector<int>{7, 9}));

    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    // The list itself is cut down to three elements; nothing is returned.
    NormalExtensions::Random(many, 3);
    ASSERT_EQ(many.size(), 3u);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end())) << "what stays keeps its order";

    std::vector<int> dup{4, 4, 5};
    const int picked = NormalExtensions::RandomOneAndRemove(dup);
    EXPECT_EQ(dup.size(), 2u);
    // Only one copy may go: after picking a 4 one 4 remains, after picking the 5 none does.
    EXPECT_EQ(std::count(dup.begin(), dup.end(), picked), picked == 4 ? 1 : 0);

    std::vector<int> empty;
    // An empty list gives 0 for int, which a caller cannot tell from a real element 0.
    EXPECT_EQ(NormalExtensions::RandomOneAndRemove(empty), 0);
    EXPECT_EQ(NormalExtensions::RandomOne(empty), 0);
    // The cast gives the null pointer a type, so that the overload taking a pointer is chosen.
    EXPECT_EQ(NormalExtensions::RandomOne<int>(static_cast<const std::vector<int>*>(nullptr)), 0);
    const std::array<int, 3> arr{3, 3, 3};
    EXPECT_EQ(NormalExtensions::RandomOne(arr), 3);
}

TEST(MathHelperTest, CombinatoricsAndCurves) {
    EXPECT_EQ(MathHelper::Factorial(0), 1);
    EXPECT_EQ(MathHelper::Factorial(12), 479001600);
    // 13! is 6227020800 and does not fit 32 bits; taking off 4294967296 leaves 1932053504.
    EXPECT_EQ(MathHelper::Factorial(13), static_cast<int>(6227020800ULL & 0xFFFFFFFFULL));  // wraps
    EXPECT_FLOAT_EQ(MathHelper::Pow(2, 10), 1024);
    EXPECT_FLOAT_EQ(MathHelper::Pow(3, 0), 1);
    // A negative exponent gives 1, the same as exponent 0, and not the reciprocal 1/9.
    EXPECT_FLOAT_EQ(MathHelper::Pow(3, -2), 1);
    // Stops at 12, the last n whose factorial fits a 32-bit int.
    for (int n = 0; n <= 12; ++n) {
        EXPECT_EQ(MathHelper::Combination(0, n), 1);
        EXPECT_EQ(MathHelper::Combination(n, n), 1);
    }
    // The chosen number comes first and the total second: 5 out of 12 is 792.
    EXPECT_EQ(MathHelper::Combination(5, 12), 792);

    const std::vector<mx::Vec3> pts{{0, 0, 0}, {50, 100, 0}, {100, 0, 0}};
    // At 0.5 the points weigh 1/4, 1/2 and 1/4: x is 25 + 25 = 50 and y is half of 100. The
    // general curve and the three-point one must agree.
    const mx::Vec3 mid = MathHelper::Beizer(pts, 0.5f);
    const mx::Vec3 quad = BeizerHelper::GetBezierPoint(0.5f, pts[0], pts[1], pts[2]);
    EXPECT_FLOAT_EQ(mid.x, 50);
    EXPECT_FLOAT_EQ(mid.y, 50);
    EXPECT_FLOAT_EQ(quad.x, mid.x);
    EXPECT_FLOAT_EQ(quad.y, mid.y);
    EXPECT_EQ(MathHelper::Beizer(pts, 1), pts[2]);
    EXPECT_EQ(MathHelper::Beizer({}, 0.3f), mx::Vec3{});
}

TEST(NormalExtensionsTest, IfNoNull) {
    int value = 3;
    int calls = 0;
    EXPECT_FALSE(NormalExtensions::IfNoNull<int>(nullptr, [&](int*) { ++calls; }));
    EXPECT_TRUE(NormalExtensions::IfNoNull<int>(&value, [&](int* v) { calls += *v; }));
    EXPECT_EQ(calls, 3);
    int* out = &value;
    // This overload writes its result to the second argument, and a null input overwrites the old
    // pointer too.
    EXPECT_FALSE(NormalExtensions::IfNoNull<int>(nullptr, out));
    EXPECT_EQ(out, nullptr);
}

TEST(TimeSpanTextTest, CountdownTexts) {
    using mx::TimeSpan;
    // The cast to 64 bits comes first, so the whole product of days, hours, minutes and ticks is
    // computed without int overflow.
    auto span = [](int d, int h, int m, int s) {
        return TimeSpan::FromTicks(((static_cast<std::int64_t>(d) * 24 + h) * 60 + m) * 60 *
                                       TimeSpan::kTicksPerSecond +
                                   s * TimeSpan::kTicksPerSecond);
    };
    // Returns the table, the key and both placeholders, so each expected text shows which key was
    // chosen and which two numbers were filled in.
    TimeSpanExrensions::text_lookup = [](std::string_view table, std::string_view key) {
        return std::string(table) + "/" + std::string(key) + ":{0}|{1}";
    };
    // From one day on, the text pairs the days with the largest smaller unit that is not zero: 2
    // days, 0 hours, 5 minutes and 9 seconds gives "2|5". With hours and minutes both zero it
    // falls to the seconds, even if they are 0.
    const std::vector<std::pair<TimeSpan, std::string>> cases = {
        {TimeSpan::FromTicks(-1), "00:00"},
        {span(0, 0, 0, 0), "00:00"},
        {span(0, 0, 0, 59), "00:59"},
        {span(0, 0, 59, 59), "59:59"},
        {span(0, 1, 0, 5), "01:00:05"},
        {span(0, 23, 59, 59), "23:59:59"},
        {span(1, 0, 0, 30), "normal_regions/numbers_day_seconds:1|30"},
        {span(1, 0, 0, 0), "normal_regions/numbers_day_seconds:1|0"},
        {span(2, 0, 5, 9), "normal_regions/numbers_day_minutes:2|5"},
        {span(3, 4, 5, 6), "normal_regions/numbers_day_hours:3|4"},
    };
    for (const auto& [ts, want] : cases) EXPECT_EQ(TimeSpanExrensions::ToLongString(ts), want) << ts.Ticks();
    // Without localization the key shows as it stands.
    TimeSpanExrensions::text_lookup = {};
    // Without a lookup the key has neither table nor placeholders, so the numbers do not appear in
    // the text.
    EXPECT_EQ(TimeSpanExrensions::ToLongString(span(1, 2, 0, 0)), "numbers_day_hours");
}
