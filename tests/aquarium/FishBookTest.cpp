// The collection book: the segmented bar, its opening walk with the gifts it pays (once,
// saved before their OK, also across a kill), the claim by tapping a gift, the cards by
// owned state and style, the special section, and the frozen pictures of a low tier.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/AquariumScreenFixture.hpp"
#include "aquarium/FishScene.hpp"
#include "aquarium/FishThumbnailItem.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/Time.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "framework/ScrollViewItemCulling.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIProgress.hpp"
#include "platform/DeviceProfile.hpp"
#include "screens/BoosterHelper.hpp"

namespace {

using Rewards = std::vector<AquariumCollectionRewardConfig>;

// With n gifts each segment is 1/n of the bar, whatever the distance between thresholds, and fills
// from the previous threshold to its own.
TEST(FishBookBarTest, TheBarIsOneSegmentPerGiftFilledFromThePreviousCount) {
    const Rewards mended{{5, 100, 0}, {10, 200, 0}, {20, 0, 10}};
    const Rewards equal{{5, 100, 0}, {5, 200, 0}, {20, 0, 10}};
    struct Case {
        const Rewards* rewards;
        int count;
        float at;
    };
    // Count 12 fills two segments and (12 - 10) / (20 - 10) of the third: 2/3 + 1/15. With equal
    // thresholds the second segment has no width and counts as full at once, so 5 gives 2/3 and 12
    // adds (12 - 5) / (20 - 5) of a third, 7/45. Past the last threshold the bar stays at 1.
    for (const Case& c : {Case{&mended, 3, 0.2f}, Case{&mended, 5, 1.f / 3}, Case{&mended, 10, 2.f / 3},
                          Case{&mended, 12, 2.f / 3 + 1.f / 15}, Case{&mended, 25, 1}, Case{&mended, 0, 0},
                          Case{&equal, 4, 0.8f / 3}, Case{&equal, 5, 2.f / 3}, Case{&equal, 12, 2.f / 3 + 7.f / 45}}) {
        EXPECT_NEAR(FishScene::SegmentedProgress(c.count, *c.rewards), c.at, 1e-5) << c.count;
    }
    // The walk's step i fills segments 0..i only.
    EXPECT_NEAR(FishScene::WalkProgress(12, mended, 0), 1.f / 3, 1e-5);
    EXPECT_NEAR(FishScene::WalkProgress(12, mended, 1), 2.f / 3, 1e-5);
    // No gifts means no segments: the result is 0, with nothing divided by the number of gifts.
    EXPECT_EQ(FishScene::SegmentedProgress(7, {}), 0);
    EXPECT_EQ(FishScene::MaxUnlockCount(mended), 20);
    EXPECT_EQ(FishScene::MaxUnlockCount({}), 0);
}

TEST(FishBookBarTest, CardTemplatesClampTheStyleToCommonRareEpic) {
    // Styles outside 1 to 3 take the nearest template, so -2 gives the first and 7 the third.
    for (const auto& [style, name] : std::vector<std::pair<int, std::string>>{
             {-2, "fish_thumbnail_item_1.prefab"}, {0, "fish_thumbnail_item_1.prefab"}, {1, "fish_thumbnail_item_1.prefab"},
             {2, "fish_thumbnail_item_2.prefab"}, {3, "fish_thumbnail_item_3.prefab"}, {7, "fish_thumbnail_item_3.prefab"}})
        EXPECT_EQ(FishScene::FishItemTemplate(style), name) << style;
}

class FishBookTest : public AquariumScreenTest {
protected:
    static std::string Content(std::string_view below) {
        return Path("fish_scene", "normal_fish_view/viewport/content/" + std::string(below));
    }
    // Null when the book is not the top scene after the tap, which is why the tests check the
    // result before using it.
    FishScene* OpenBook() {
        EXPECT_TRUE(run.Tap(kBookButton));
        return TopAs<FishScene>();
    }
    // A missing bar reads -1, a value no real progress has, so comparisons fail instead of
    // crashing.
    static float Bar() {
        mx::Node* n = At(Content("harvest/progress_bar/progress"));
        return n ? n->GetComponent<UIProgress>()->Progress() : -1;
    }
    // A reference into the live data: what a test writes here is what the next opening of the book
    // reads.
    static AquariumData& Reef() { return MyAquariumHelper::GetAquariumData("aquarium_001"); }
    // Takes the record as an argument so the same reading serves the live data and the one in
    // storage. An absent list, an absent aquarium and an aquarium without claims all come out
    // empty.
    static std::vector<int> Claims(const GameData& record) {
        if (!record.aquarium_datas) return {};
        for (const AquariumData& d : *record.aquarium_datas)
            if (d.string_aquarium == "aquarium_001") return d.collect_completes.value_or(std::vector<int>{});
        return {};
    }
    static int StoredCoins(const GameData& record) {
        for (const BoosterConfig& line : record.booster_configs)
            if (line.booster == BoosterHelper::kCoins) return line.number;
        return -1;
    }
    // Only the top scene counts, so a popup that is closing under another one is not taken for a
    // new gift.
    static BaseScene* GiftPopup() {
        BaseScene* top = Top();
        return top && top->node()->name == "gift_reward_scene(Clone)" ? top : nullptr;
    }
    // Looks through the open scenes for the book, which need not be on top. No book, canvas or tip
    // gives an empty text, the same as no tip expected.
    static std::string TipText() {
        FishScene* book = nullptr;
        for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
            if (auto* b = dynamic_cast<FishScene*>(s)) book = b;
        mx::Node* canvas = book ? book->node()->Find("tutorial_canvas") : nullptr;
        mx::Node* tip = canvas ? canvas->Find("fish_booster_reward(Clone)") : nullptr;
        return tip ? TextAt(tip->Path() + "/message_label") : "";
    }

    // What one opening of the book did, OK pressed on each gift as it comes.
    struct Walk {
        // The -1 values mark what was never read.
        float start = -1;
        std::vector<int> gifts;
        std::vector<float> bar_at_gift;
        std::vector<int> coins_saved_at_gift;  // stored coins while each popup is up
        float end = -1;
        std::string label;
        std::string tip;
    };
    // Plays one opening through to its end as a player would, and returns what was seen on the
    // way. The gifts have to be confirmed here because the walk stands still while a popup is up.
    Walk Open() {
        Walk w;
        EXPECT_NE(OpenBook(), nullptr);
        run.Harness().Frames(1);
        w.start = Bar();
        const double opened = mx::Time::GameTime();
        // The limit is in game time; a walk that never hands the book back ends here and fails on
        // the recorded values.
        while (mx::Time::GameTime() - opened < 12) {
            run.Harness().Frames(1);
            if (BaseScene* gift = GiftPopup()) {
                // Numbers the popups of this opening in order of arrival, not by gift: if gift 1
                // was paid earlier, gift 2 is recorded as 1.
                w.gifts.push_back(static_cast<int>(w.gifts.size()) + 1);
                // Read while the popup is up, when the bar rests at the end of the gift's segment.
                w.bar_at_gift.push_back(Bar());
                run.Harness().Frames(1);
                // Read from storage before OK is pressed, which is what proves that the credit
                // does not depend on the button.
                w.coins_saved_at_gift.push_back(StoredCoins(run.StoredRecord()));
                EXPECT_TRUE(run.Harness().RunUntil([] { return Shown(Path("gift_reward_scene", "btn_ok")); }, 5, "OK"));
                EXPECT_TRUE(run.Tap(Path("gift_reward_scene", "btn_ok")));
                // The popup must be gone before the loop goes on, or it would be recorded twice.
                // The captured pointer is only compared, never followed.
                EXPECT_TRUE(run.Harness().RunUntil([gift] { return Top() != gift; }, 2, "the popup's close"));
            }
            // The book blocks input during its walk, so an enabled raycaster marks the end. It
            // counts only after 1.1 s, so that an early frame cannot end the loop before any gift
            // has come.
            if (TopAs<FishScene>() && TopAs<FishScene>()->GetGraphicRaycaster() && mx::Time::GameTime() - opened > 1.1)
                break;  // the walk has given the book back
        }
        // Lets the last stretch of the bar settle and the tip appear before both are read.
        run.Harness().Seconds(1.1);
        w.end = Bar();
        w.label = TextAt(Content("harvest/harvest_label"));
        w.tip = TipText();
        return w;
    }
    void CloseBook() {
        EXPECT_TRUE(run.Tap(Path("fish_scene", "default_layouts/title_background/close_button")));
        run.Harness().Seconds(0.5);
        EXPECT_EQ(Top(), run.Hub());
    }
    // Replaces the gifts of the reef in the static table. Call it before the book opens, as the
    // bar and its labels are built from it.
    void UseRewards(Rewards rewards) {
        MyAquariumHelper::aquarium_collection_config["aquarium_001"].rewards = std::move(rewards);
    }
};

TEST_F(FishBookTest, TheOpeningWalkPaysEachGiftOnItsWayAndTheBarStaysSegmented) {
    struct Case {
        const char* name;
        Rewards rewards;
        // How many the player had when the book was last open; the bar starts from here.
        int view;
        std::vector<int> claimed_before;
        float start;
        std::vector<float> at_gifts;
        float end;
        const char* label;
        const char* tip;
    };
    const Rewards mended{{5, 100, 0}, {10, 200, 0}, {20, 0, 10}};
    // In the first case the player last saw 3 and now has 12. The bar starts at 3/5 of a third,
    // 0.2, stops at 1/3 and 2/3 for the two gifts, and ends at 2/3 + 1/15, with 20 - 12 = 8 still
    // to collect. The reopened case has no new fish, hence no tip. A gift whose threshold lies at
    // or below the last look is not paid by the walk, even if unclaimed.
    const std::vector<Case> cases = {
        {"the mended example", mended, 3, {}, 0.2f, {1.f / 3, 2.f / 3}, 2.f / 3 + 1.f / 15, "12/20", "Collect 8 more to open it"},
        {"reopened with nothing new", mended, 12, {1, 2}, 2.f / 3 + 1.f / 15, {}, 2.f / 3 + 1.f / 15, "12/20", ""},
        {"gifts reached at an earlier look", mended, 10, {}, 2.f / 3, {}, 2.f / 3 + 1.f / 15, "12/20",
         "Collect 8 more to open it"},
        {"equal thresholds", {{5, 100, 0}, {5, 200, 0}, {20, 0, 10}}, 3, {}, 0.2f, {1.f / 3, 2.f / 3},
         2.f / 3 + 7.f / 45, "12/20", "Collect 8 more to open it"},
        {"no gifts at all", {}, 3, {}, 0, {}, 0, "12/0", ""},
    };
    // The app starts once and serves all cases, so each case has to set its own gifts, last look
    // and claims.
    bool started = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!started) StartOnHub(Record(4, Owned(11)));  // eleven fish and the arch: 12
        started = true;
        UseRewards(c.rewards);
        Reef().collect_count_view = c.view;
        Reef().collect_completes = c.claimed_before;
        // Read anew for each case, because the coins paid in earlier cases stay in the purse.
        const int coins = BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins);
        const Walk w = Open();
        // A frame has passed since the opening and the bar may have moved a little, hence the wide
        // tolerance.
        EXPECT_NEAR(w.start, c.start, 0.02) << "where the bar is set, give or take its first frame";
        // Asserted, since the loop below indexes both lists by the expected length.
        ASSERT_EQ(w.bar_at_gift.size(), c.at_gifts.size());
        for (std::size_t i = 0; i < c.at_gifts.size(); ++i) EXPECT_NEAR(w.bar_at_gift[i], c.at_gifts[i], 1e-3) << i;
        EXPECT_NEAR(w.end, c.end, 1e-3);
        EXPECT_EQ(w.label, c.label);
        EXPECT_EQ(w.tip, c.tip);
        EXPECT_EQ(Reef().collect_count_view, 12);
        const bool paid = !c.at_gifts.empty();
        // Both paying cases reach the gifts of 100 and 200 coins but not the third, so the sum is
        // 300.
        EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), coins + (paid ? 300 : 0));
        if (c.rewards.empty()) {
            EXPECT_FALSE(Shown(Content("harvest/reward_1")));
            EXPECT_TRUE(AppHarness::LogContains("has no collection gifts"));
        }
        CloseBook();
    }
}

TEST_F(FishBookTest, TenAgainstTheShippedGiftsPaysOneAndTwoSavedBeforeTheirOkThenTellsWhatIsLeft) {
    // Nine fish and the arch make ten, last seen at three, which puts both thresholds reached so
    // far inside this walk.
    StartOnHub(Record(4, Owned(9), "{}", 3));
    const int coins = StoredCoins(run.StoredRecord());
    const Walk w = Open();
    EXPECT_EQ(w.gifts, (std::vector<int>{1, 2}));
    // Gift 1 adds 100 and gift 2 another 200, so storage holds 100 more at the first popup and 300
    // more at the second.
    EXPECT_EQ(w.coins_saved_at_gift, (std::vector<int>{coins + 100, coins + 300})) << "each credit in storage before OK";
    EXPECT_EQ(w.tip, "Collect 4 more to open it");
    EXPECT_EQ(w.label, "10/14");
    EXPECT_EQ(Claims(run.StoredRecord()), (std::vector<int>{1, 2}));
    auto* widget = At(Content("harvest/reward_1"))->GetComponent<UIComplex>();
    EXPECT_FALSE(widget->IsDefault) << "a claimed gift shows lit";
    CloseBook();
    // Again: the bar stands where it was and nothing is paid.
    const Walk again = Open();
    EXPECT_TRUE(again.gifts.empty());
    EXPECT_EQ(StoredCoins(run.StoredRecord()), coins + 300);
}

TEST_F(FishBookTest, AKillDuringTheFirstGiftKeepsItPaidOnceAndTheNextOpeningPaysTheSecond) {
    StartOnHub(Record(4, Owned(9), "{}", 3));
    const int coins = StoredCoins(run.StoredRecord());
    ASSERT_NE(OpenBook(), nullptr);
    ASSERT_TRUE(run.Harness().RunUntil([] { return GiftPopup() != nullptr; }, 3, "gift 1"));
    // The same single frame that Open waits before it reads storage.
    run.Harness().Frames(1);
    // Killed with the popup up and OK not pressed: only what was stored by then can come back.
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(2);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), coins + 100);
    EXPECT_EQ(Claims(GameData::Get()), std::vector<int>{1});
    const Walk w = Open();
    // Open numbers popups from 1 each time, so only their count is compared here; the claims below
    // tell that it was gift 2. That gift is still paid by the walk, so the interrupted opening had
    // not yet been stored as a look at ten.
    EXPECT_EQ(w.gifts.size(), 1u) << "gift 2 only";
    EXPECT_EQ(Claims(GameData::Get()), (std::vector<int>{1, 2}));
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), coins + 300);
}

TEST_F(FishBookTest, AGiftLeftEarlierIsClaimedByItsTapWhichClosesTheBookFirst) {
    // Ten held and ten already seen: the thresholds are reached, but the walk has no distance left
    // to cover.
    StartOnHub(Record(4, Owned(9), "{}", 10));
    const int coins = BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins);
    FishScene* book = OpenBook();
    ASSERT_NE(book, nullptr);
    run.Harness().Seconds(1.5);
    EXPECT_EQ(GiftPopup(), nullptr) << "passed at an earlier look: not claimed on opening";
    ASSERT_TRUE(run.Tap(Content("harvest/reward_2")));
    run.Harness().Frames(1);
    ASSERT_NE(GiftPopup(), nullptr);
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        EXPECT_EQ(dynamic_cast<FishScene*>(s), nullptr) << "the book closed first";
    // Gift 2 is paid and recorded alone, so claims need not follow the order of the gifts.
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), coins + 200);
    EXPECT_EQ(Claims(run.StoredRecord()), std::vector<int>{2});
    // A widget bound earlier that claims again pays nothing.
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(Path("gift_reward_scene", "btn_ok")); }, 5, "OK"));
    ASSERT_TRUE(run.Tap(Path("gift_reward_scene", "btn_ok")));
    run.Harness().Seconds(1);
    book = OpenBook();
    ASSERT_NE(book, nullptr);
    run.Harness().Seconds(1.5);
    // Calls the claim directly, past the widget, to show that the record of claims itself refuses
    // a second payment and opens no popup.
    EXPECT_EQ(book->ClaimReward(2, false), nullptr);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), coins + 200);
    EXPECT_TRUE(AppHarness::LogContains("gift 2 of aquarium_001 is claimed already"));
}

TEST_F(FishBookTest, CardsComeOwnedFirstThenLockedWithTheSpecialSectionForWhatThePlayerHolds) {
    StartOnHub(Record(4, R"([{"string_fish": "3", "fish_number": 3, "fish_number_aquarium": 1},
                            {"string_fish": "12", "fish_number": 1, "fish_number_aquarium": 1}])",
                      R"({"unique_fishes": [{"string_fish": "29", "fish_number": 1, "fish_number_aquarium": 0}]})"));
    FishScene* book = OpenBook();
    ASSERT_NE(book, nullptr);
    // Cards and their pictures arrive over several frames; the loading signs checked below have to
    // be gone.
    run.Harness().Seconds(3);
    mx::Node* normal = At(Content("normal_layout"));
    mx::Node* unique = At(Content("unique_layout"));
    ASSERT_TRUE(normal && unique);
    // Fish cards are listed by their fish id, cards without a FishThumbnailItem by node name, so
    // that one list shows the whole order.
    std::vector<std::string> order;
    for (std::size_t i = 0; i < normal->ChildCount(); ++i) {
        auto* card = normal->GetChild(i)->GetComponent<FishThumbnailItem>();
        order.push_back(card ? card->fish_config.string_fish : normal->GetChild(i)->name);
    }
    // Owned fish in reverse table order, the unlocked arch, the rest of the reef's normal
    // fish (its two special ones are not among them), the locked decorations (none).
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "12");
    EXPECT_EQ(order[1], "3");
    EXPECT_EQ(order[2], "fish_thumbnail_item_decoration(Clone)");
    EXPECT_EQ(order.size(), 14u) << "13 normal fish and the arch";
    EXPECT_EQ(std::count(order.begin(), order.end(), "14"), 0);
    EXPECT_EQ(normal->GetChild(0)->name, "fish_thumbnail_item_3(Clone)") << "fish 12 is epic";
    // Fish 3: 3 copies, 1 swimming, so 2 kept: its collect icon shows; fish 12 keeps none.
    EXPECT_TRUE(normal->GetChild(1)->Find("collect_icon")->ActiveSelf());
    EXPECT_FALSE(normal->GetChild(0)->Find("collect_icon")->ActiveSelf());
    EXPECT_FALSE(normal->GetChild(1)->Find("lock")->ActiveSelf());
    // Index 3 follows the two owned fish and the arch, so it is the first fish the player does not
    // have.
    EXPECT_TRUE(normal->GetChild(3)->Find("lock")->ActiveSelf());
    // The Kelp Forest's special fish, kept, in the reef's special section.
    EXPECT_TRUE(At(Content("unique"))->ActiveSelf());
    ASSERT_EQ(unique->ChildCount(), 1u);
    EXPECT_EQ(unique->GetChild(0)->GetComponent<FishThumbnailItem>()->fish_config.string_fish, "29");
    EXPECT_FALSE(normal->GetChild(1)->Find("fish_loading")->ActiveSelf()) << "the picture came";
    EXPECT_NE(normal->GetChild(1)->Find("fish_thumbnail")->GetChild(0), nullptr);
    EXPECT_NE(normal->GetChild(1)->GetComponent<ScrollViewItemCulling>(), nullptr);
}

class FishBookTierTest : public FishBookTest, public ::testing::WithParamInterface<int> {};

TEST_P(FishBookTierTest, PicturesAreAliveOnACapablePhoneAndStillOnALowTier) {
    const int memory = GetParam();
    // Starts from the current profile and changes only the memory, so nothing else about the phone
    // can explain the difference.
    mx::platform::DeviceProfile phone = mx::platform::DeviceProfile::Current();
    phone.memory_mb = memory;
    // Has to come before the app starts, so that the tier is worked out from this memory.
    mx::platform::DeviceProfile::Set(phone);
    StartOnHub(Record(4, Owned(2)));
    ASSERT_NE(OpenBook(), nullptr);
    run.Harness().Seconds(2);
    mx::Node* fish = At(Content("normal_layout"))->GetChild(0)->Find("fish_thumbnail")->GetChild(0);
    ASSERT_NE(fish, nullptr);
    auto* art = fish->GetComponentInChildren<mx::SkeletalGraphic>(true);
    ASSERT_NE(art, nullptr);
    // Exactly 3072 MB would still count as a low tier.
    EXPECT_EQ(art->Frozen(), memory <= 3072);
    auto* alive = fish->GetComponent<ViewFish>();
    // A picture without a ViewFish counts as still, just like one whose ViewFish is switched off.
    EXPECT_EQ(alive != nullptr && alive->enabled, memory > 3072);
}

// One value on each side of the 3072 MB limit.
INSTANTIATE_TEST_SUITE_P(Tiers, FishBookTierTest, ::testing::Values(8192, 2048));

}  // namespace
