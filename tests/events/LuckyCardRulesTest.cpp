// The lucky card's rules without a screen: the limit of the super card, the draw over
// many seeded stages, a stage's super reward and its pending form, the saved stage's
// checks, and the four-stage bar's widths with their quirks.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/LuckyCardRules.hpp"
#include "events/FeatureFixture.hpp"

namespace {

// Runs the lucky card's rules on plain data, without opening a scene. BuildPool turns the shipped
// table into a stage's cards, Flip draws one out of all_reward and records it in flipping_reward,
// and a super card's reward then goes through SetPending, PendingReward and ClearPending on a
// GameData. LuckyCardProgress is tested apart, as arithmetic on a stage index and a flip count.
// Two random sources are in play: the draw uses the generator handed in, while coin amounts come
// from the global mx::Random, so tests that count amounts seed that one too.
LuckyCardConfig Shipped() {
    return LuckyCardHelper::ParseConfig(FeatureFixture::Content("lucky_card/lucky_card/lucky_card_config.csv"));
}

// A started stage with its full pool and no flips. The table must have parsed, because its rows
// are dereferenced here.
LuckyCardData NewStage(const LuckyCardConfig& config) {
    LuckyCardData data;
    data.lucky_card_start = true;
    data.round_number = 0;
    data.all_reward = LuckyCardRules::BuildPool(*config.lucky_card_configs);
    return data;
}

// A card that pays coins between min and max and no experience; the fourth value is the
// experience.
LuckyCardItemConfig Card(int min, int max, bool super = false) {
    return {0, min, max, 0, super};
}

}  // namespace

TEST(LuckyCardRules, TheSuperCardWaitsUntilFewerThanTenOfTwentyFiveAreLeft) {
    // 0.4f is slightly more than 0.4. Multiplied by 25 in single precision the result rounds to
    // exactly 10, and the ceiling is 10. Carried out in double precision it would stay a little
    // above 10 and the ceiling would be 11.
    EXPECT_EQ(LuckyCardRules::SuperLimit(25), 10) << "0.4 as the table's single precision, not 11";
    for (int total = 1; total <= 100; ++total)
        EXPECT_EQ(LuckyCardRules::SuperLimit(total), static_cast<int>(std::ceil(0.4f * static_cast<float>(total))))
            << total;

    mx::RandomGenerator random(7);
    std::vector<LuckyCardItemConfig> pool(10, Card(1, 1));
    pool[3].super_reward = true;
    // With one card in ten, an unguarded draw would miss the super card 500 times in a row with a
    // chance of about 1 in 10 to the power of 23.
    for (int i = 0; i < 500; ++i) EXPECT_NE(LuckyCardRules::Draw(pool, 25, random), 3) << "10 left: not yet";
    // Takes a card off the end, so the super card stays at index 3.
    pool.pop_back();
    bool super_seen = false;
    for (int i = 0; i < 500 && !super_seen; ++i) super_seen = LuckyCardRules::Draw(pool, 25, random) == 3;
    EXPECT_TRUE(super_seen) << "9 left: it may come";
    // An empty pool has no index to give.
    EXPECT_EQ(LuckyCardRules::Draw({}, 25, random), -1);
}

TEST(LuckyCardRules, APoolOfSuperCardsAloneStillGivesACard) {
    mx::log::ClearRecent();
    mx::RandomGenerator random(3);
    // Twelve cards are above the limit of ten, so the super card would be held back, yet there is
    // no other card to draw. The draw must then give up the rule, not the card, and log a warning.
    const std::vector<LuckyCardItemConfig> pool(12, Card(0, 0, true));
    const int index = LuckyCardRules::Draw(pool, 25, random);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 12);
    bool warned = false;
    for (const auto& line : mx::log::Recent()) warned = warned || line.text.find("all super") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(LuckyCardRules, OverTenThousandStagesTheDrawKeepsItsChances) {
    const LuckyCardConfig config = Shipped();
    ASSERT_TRUE(config.lucky_card_configs);
    mx::Random::Seed(11);
    mx::RandomGenerator random(2027);
    constexpr int kStages = 10000;
    // Indexed by the flip number from 1 to 25; slot 0 stays unused.
    std::array<int, 26> super_at{};
    std::map<int, int> first_by_row;  // the first flip's card, by its coin range
    std::map<int, int> coins_15_25;
    LuckyCardSuperItemConfig stage;
    stage.booster_coins = 200;
    for (int s = 0; s < kStages; ++s) {
        LuckyCardData data = NewStage(config);
        for (int flip = 1; flip <= 25; ++flip) {
            const LuckyCardFlip result = LuckyCardRules::Flip(data, flip - 1, 25, stage, random);
            // Packs both values into one key: a card from 5 coins gives 500, one of 10 experience
            // gives 10, one from 15 coins 1500 and one from 30 coins 3000.
            if (flip == 1) ++first_by_row[result.card.min_booster_coins * 100 + result.card.reward_exp];
            if (result.card.min_booster_coins == 15) ++coins_15_25[result.reward.booster_coins];
            if (result.super) {
                ++super_at[static_cast<std::size_t>(flip)];
                // The super card ends a stage, so its leftover cards are never flipped.
                break;
            }
        }
    }
    // Before flip 16 ten cards are left, which is still too many. Before flip 17 nine are left,
    // and the super card is one of them with a chance of 1/9. For flip 18 it is 8/9 times 1/8,
    // again 1/9, and so on to the last flip: every flip from 17 to 25 has the same 11.1 percent.
    for (int flip = 1; flip <= 16; ++flip) EXPECT_EQ(super_at[static_cast<std::size_t>(flip)], 0) << flip;
    for (int flip = 17; flip <= 25; ++flip)
        EXPECT_NEAR(100.0 * super_at[static_cast<std::size_t>(flip)] / kStages, 100.0 / 9, 1.5) << flip;
    // The first flip of a stage: 8 coin cards of 5-10, 8 experience cards, 5 of 15-25, 3 of 30-50.
    const std::map<int, double> expected = {{500, 8}, {10, 8}, {1500, 5}, {3000, 3}};
    // The divisor is 24, not 25, since the super card can't come first. Eight cards of a kind make
    // 33.3 percent.
    for (const auto& [row, share] : expected)
        EXPECT_NEAR(100.0 * first_by_row[row] / kStages, 100.0 * share / 24, 1.5) << row;
    // A super card on the first flip would add a key of its own to the map.
    EXPECT_EQ(first_by_row.size(), expected.size()) << "never the super card first";
    int rolls = 0;
    for (const auto& [coins, n] : coins_15_25) rolls += n;
    ASSERT_EQ(coins_15_25.size(), 11u) << "15 to 25 coins, both included";
    for (const auto& [coins, n] : coins_15_25) EXPECT_NEAR(100.0 * n / rolls, 100.0 / 11, 1) << coins;
}

TEST(LuckyCardRules, AStagesSuperRewardAndItsPendingForm) {
    struct Case {
        const char* row;
        LuckyCardSuperItemConfig stage;
        LuckyCardSuperReward::Kind kind;
        std::optional<int> pending_coins, pending_shells;
        std::vector<std::string> pending_fishes;
    };
    auto row = [](int coins, int shells, std::vector<std::string> fishes) {
        LuckyCardSuperItemConfig r;
        r.booster_coins = coins;
        r.booster_shell = shells;
        r.string_fishes = std::move(fishes);
        // Must follow the assignment of the list, from which it picks.
        r.RandomFish(0);  // every record the hub makes has round 0: the first id
        return r;
    };
    // A stage with coins and shells has the kind Coins and still pays both, so code that pays must
    // read the amounts and not rely on the kind.
    const Case cases[] = {
        {"coins", row(200, 0, {}), LuckyCardSuperReward::Kind::Coins, 200, std::nullopt, {}},
        {"shells", row(0, 20, {}), LuckyCardSuperReward::Kind::Shells, std::nullopt, 20, {}},
        {"coins and shells pay both", row(300, 15, {}), LuckyCardSuperReward::Kind::Coins, 300, 15, {}},
        {"a fish, the first of the list", row(0, 0, {"14", "29", "44"}), LuckyCardSuperReward::Kind::Fish,
         std::nullopt, std::nullopt, {"14"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        mx::RandomGenerator random(1);
        LuckyCardData data;
        // With the super card as the whole pool, the flip can't give anything else.
        data.all_reward = {Card(0, 0, true)};
        const LuckyCardFlip flip = LuckyCardRules::Flip(data, 12, 25, c.stage, random);
        ASSERT_TRUE(flip.super);
        EXPECT_EQ(flip.super_reward.kind, c.kind);
        ASSERT_EQ(data.flipping_reward.size(), 1u);
        EXPECT_EQ(data.flipping_reward[0].card_index, 12);
        EXPECT_TRUE(LuckyCardRules::HasSuperFace(data)) << "neither coins nor experience of its own";

        GameData game;
        LuckyCardRules::SetPending(game, flip.super_reward);
        EXPECT_TRUE(LuckyCardRules::Pending(game));
        // An absent line becomes nullopt, which keeps it apart from a line that holds 0.
        EXPECT_EQ(game.reset_lucky_card_reward_coins ? std::optional(game.reset_lucky_card_reward_coins->number)
                                                     : std::nullopt,
                  c.pending_coins);
        EXPECT_EQ(game.reset_lucky_card_reward_shells ? std::optional(game.reset_lucky_card_reward_shells->number)
                                                      : std::nullopt,
                  c.pending_shells);
        EXPECT_EQ(game.reset_lucky_card_reward_fishes, c.pending_fishes);
        // The kind isn't compared through the flip's own object but rebuilt from the saved
        // amounts, as a start after a kill would need it.
        const LuckyCardSuperReward back = LuckyCardRules::PendingReward(game);
        EXPECT_EQ(back.kind, c.kind) << "read back the way it was found";
        EXPECT_EQ(back.coins, c.pending_coins.value_or(0));
        EXPECT_EQ(back.shells, c.pending_shells.value_or(0));
        LuckyCardRules::ClearPending(game);
        EXPECT_FALSE(LuckyCardRules::Pending(game));
    }
    // A missing line and one of 0 both mean nothing is pending.
    GameData zero;
    zero.reset_lucky_card_reward_coins = BoosterConfig{"booster_coins", 0};
    EXPECT_FALSE(LuckyCardRules::Pending(zero));
}

TEST(LuckyCardRules, ACardPaysItsCoinRangeOrItsExperience) {
    mx::Random::Seed(5);
    // A range with equal ends has one possible value, so the roll must neither fail nor step past
    // it.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(LuckyCardRules::RollCoins(Card(5, 5)), 5);
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i) ++seen[LuckyCardRules::RollCoins(Card(1, 3))];
    // Both ends belong to the range: 1, 2 and 3 all turn up.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 3);

    mx::RandomGenerator random(9);
    LuckyCardData data;
    data.all_reward = {LuckyCardItemConfig{0, 0, 0, 10, false}};
    const LuckyCardFlip flip = LuckyCardRules::Flip(data, 4, 25, {}, random);
    EXPECT_FALSE(flip.super);
    // The position passed to Flip comes back as the card's index, with no coins and the card's 10
    // experience.
    EXPECT_EQ(flip.reward, (LuckyCardReward{4, 0, 10, ""}));
    EXPECT_TRUE(data.all_reward.empty());
}

TEST(LuckyCardRules, ASavedStageMustMatchTheGrid) {
    const LuckyCardConfig config = Shipped();
    LuckyCardData fresh;
    EXPECT_TRUE(LuckyCardRules::StageMatches(fresh, 25)) << "nothing yet: a new stage is dealt";
    LuckyCardData started = NewStage(config);
    mx::RandomGenerator random(4);
    // Three flips at the grid's first place, a middle one and its last leave 22 cards in the pool,
    // and 3 + 22 makes the 25 that a match needs.
    for (int p : {0, 6, 24}) LuckyCardRules::Flip(started, p, 25, {}, random);
    EXPECT_TRUE(LuckyCardRules::StageMatches(started, 25));

    struct Case {
        const char* what;
        void (*spoil)(LuckyCardData&);
    };
    // The first two cases break the sum, with 24 and 26 cards. The other three keep it at 25 and
    // spoil one position, so the check of the positions alone has to refuse them.
    const Case cases[] = {
        {"a card too few", [](LuckyCardData& d) { d.all_reward.pop_back(); }},
        {"a card too many", [](LuckyCardData& d) { d.all_reward.push_back(d.all_reward.front()); }},
        {"a position off the grid",
         [](LuckyCardData& d) { d.flipping_reward.back().card_index = 25; }},
        {"a negative position", [](LuckyCardData& d) { d.flipping_reward.back().card_index = -1; }},
        {"a position flipped twice",
         [](LuckyCardData& d) { d.flipping_reward.back().card_index = d.flipping_reward.front().card_index; }},
    };
    for (const Case& c : cases) {
        // Spoils a copy, so each case carries a single error.
        LuckyCardData spoiled = started;
        c.spoil(spoiled);
        EXPECT_FALSE(LuckyCardRules::StageMatches(spoiled, 25)) << c.what;
    }
}

TEST(LuckyCardRules, TheBarsWidthsWithTheirQuirks) {
    constexpr float k = LuckyCardRules::kBarWidth;
    struct Start {
        const char* what;
        int reward_index, flipped;
        bool pending;
        std::optional<float> width;
    };
    // The first stage runs from 30 over 172 units, so 5 flips of 25 give 30 + 34.4 = 64.4. Later
    // stages count in hundredths of the bar with three added once a card is flipped: one card into
    // the second is 25 + 1 + 3 = 29, ten into the third 50 + 10 + 3 = 63. A pending super reward
    // shows its stage as complete, whatever the number of flips.
    const Start starts[] = {
        {"a new cycle: empty", 0, 0, false, 0.f},
        {"5 of the first stage", 0, 5, false, 30 + 0.2f * 172},
        {"a fresh second stage: its quarter", 1, 0, false, k * 25 / 100},
        {"1 into the second: three ahead", 1, 1, false, k * 29 / 100},
        {"10 into the third", 2, 10, false, k * 63 / 100},
        {"the first stage's super pending", 0, 14, true, k * 25 / 100},
        {"the fourth stage's super pending", 3, 20, true, k},
        {"a fifth grid stays full", 4, 3, false, k},
    };
    for (const Start& s : starts) {
        LuckyCardProgress p = LuckyCardProgress::AtStart(25, s.reward_index, s.flipped, s.pending);
        const std::optional<float> width = p.StartWidth();
        ASSERT_EQ(width.has_value(), s.width.has_value()) << s.what;
        if (width) {
            EXPECT_NEAR(*width, *s.width, 1e-3) << s.what;
        }
    }

    struct Flip {
        const char* what;
        int reward_index, flipped_before;
        std::optional<float> width;  // where the next flip sends the bar; none: it stays
    };
    // The first card of a cycle moves the bar to 30 without a share of the 172. The second counts
    // both flips: 30 + 2/25 of 172, or 43.76.
    const Flip flips[] = {
        {"the first card of a cycle", 0, 0, 30.f},
        {"the second card of the first stage", 0, 1, 30 + 2.f / 25 * 172},
        {"the first card of the second stage jumps four", 1, 0, k * 29 / 100},
        {"then one at a time", 1, 1, k * 30 / 100},
        // 29 + 21 = 50 would close the second stage: the bar keeps still from there.
        {"a count that would close the stage", 1, 20, k * 49 / 100},
    };
    for (const Flip& f : flips) {
        LuckyCardProgress p = LuckyCardProgress::AtStart(25, f.reward_index, 0, false);
        p.StartWidth();
        std::optional<float> width;
        // Makes flipped_before + 1 flips, each with the running count, and keeps the answer of the
        // last.
        for (int i = 0; i <= f.flipped_before; ++i) width = p.Flip(i + 1);
        ASSERT_EQ(width.has_value(), f.width.has_value()) << f.what;
        if (width) {
            EXPECT_NEAR(*width, *f.width, 1e-3) << f.what;
        }
    }
    LuckyCardProgress frozen = LuckyCardProgress::AtStart(25, 1, 0, false);
    frozen.StartWidth();
    std::optional<float> last;
    // The 22nd flip would reach 25 + 22 + 3 = 50, the end of the second stage, which is left to
    // the super card.
    for (int i = 1; i <= 22; ++i) last = frozen.Flip(i);
    EXPECT_FALSE(last.has_value()) << "r = 0: no move";

    for (int stage = 0; stage < 4; ++stage)
        EXPECT_FLOAT_EQ(LuckyCardProgress::SuperWidth(stage), k * 0.25f * static_cast<float>(stage + 1));
    // Past the fourth stage the width stays at the full bar instead of growing on.
    EXPECT_FLOAT_EQ(LuckyCardProgress::SuperWidth(5), k);
}
