/*
 * Checks the engine's random numbers: repeatable draws from a seed, the limits of integer and
 * float ranges, shuffling, points in a disc, GUIDs and separate generators. Most tests seed the
 * shared static generator and compare what it yields, while the float limits are forced by putting
 * a constant source in its place. Seed and source are state shared by the whole process, so the
 * fixture takes the source out again after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <regex>
#include <set>
#include <vector>

#include "engine/Random.hpp"

namespace {

struct RandomTest : ::testing::Test {
    // An empty function removes the injected source; a constant one left in place would make the
    // draws of later tests constant too.
    void TearDown() override { mx::Random::SetSource({}); }
};

TEST_F(RandomTest, SameSeedRepeatsTheSameDraws) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 20; ++i)
            out.push_back(static_cast<float>(mx::Random::Range(0, 1000)) + mx::Random::Value());
        return out;
    };
    mx::Random::Seed(42);
    auto a = draw();
    // Seeding again starts the sequence over; without it the second call would carry on after the
    // first one's draws.
    mx::Random::Seed(42);
    EXPECT_EQ(a, draw());
    mx::Random::Seed(43);
    EXPECT_NE(a, draw());
}

TEST_F(RandomTest, IntegerRangeExcludesTheUpperBound) {
    mx::Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(mx::Random::Range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range yields its lower bound.
    EXPECT_EQ(mx::Random::Range(5, 5), 5);
    EXPECT_EQ(mx::Random::Range(5, 2), 5);
    // The extreme spans stay inside without overflow.
    for (int i = 0; i < 100; ++i) {
        // The width of this span is 2^32 - 1, more than an int holds, so it cannot be computed as
        // a plain int difference.
        int v = mx::Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_LT(v, std::numeric_limits<int>::max());
    }
}

TEST_F(RandomTest, FloatRangeIncludesBothEnds) {
    // Source values of all zero bits and all one bits stand for the two extremes. Unlike the
    // integer range, the float one can return its upper bound.
    mx::Random::SetSource([] { return std::uint64_t{0}; });
    EXPECT_EQ(mx::Random::Value(), 0.f);
    EXPECT_EQ(mx::Random::Range(2.f, 5.f), 2.f);
    mx::Random::SetSource([] { return std::numeric_limits<std::uint64_t>::max(); });
    EXPECT_EQ(mx::Random::Value(), 1.f);
    EXPECT_EQ(mx::Random::Range(2.f, 5.f), 5.f);
}

TEST_F(RandomTest, ShuffleKeepsElementsAndDiscAndGuidKeepTheirShape) {
    mx::Random::Seed(1);
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    mx::Random::Shuffle(v.begin(), v.end());
    // Sorting a copy shows that nothing was lost or doubled; whether the order changed is not
    // checked.
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (int i = 0; i < 200; ++i) EXPECT_LE(mx::Random::InsideUnitCircle().Length(), 1.0001f);
    // Lower-case hex in the version 4 layout: the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    const std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    auto a = mx::Random::NewGuid();
    EXPECT_TRUE(std::regex_match(a, guid)) << a;
    EXPECT_NE(a, mx::Random::NewGuid());
}

}  // namespace

TEST_F(RandomTest, AGeneratorOfItsOwnFollowsTheSeedOnceTheEngineIsFixed) {
    auto draws = [](mx::RandomGenerator g) {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(g.Range(0, 1000));
        return out;
    };
    mx::Random::Seed(42);
    // The generator is passed by value, so the helper draws from its own copy. Making one uses up
    // an engine draw, hence the order of creation after Seed(42) decides which sequence each gets.
    const auto a = draws(mx::Random::NewGenerator());
    const auto b = draws(mx::Random::NewGenerator());
    EXPECT_NE(a, b) << "each takes its seed from the engine's next draw";
    mx::Random::Seed(42);
    EXPECT_EQ(draws(mx::Random::NewGenerator()), a);
    EXPECT_EQ(draws(mx::Random::NewGenerator()), b);
    mx::RandomGenerator g(1);
    for (int i = 0; i < 1000; ++i) {
        const int r = g.Range(3, 6);
        EXPECT_TRUE(r >= 3 && r < 6) << r;
        const float f = g.Range(-1.f, 1.f);
        EXPECT_TRUE(f >= -1.f && f <= 1.f) << f;
    }
    EXPECT_EQ(g.Range(5, 5), 5);
}
