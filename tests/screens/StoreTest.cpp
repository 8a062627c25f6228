// The coin store: its table, its screen (offers, packs, prices, the ad removal), what
// closing it leaves behind, and the crediting of every delivery from the shipped tables.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ScreenFixture.hpp"
#include "app/SystemInfoHelper.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Canvas.hpp"
#include "events/Placeholder.hpp"
#include "events/rewards/EarnFreeRewardScene.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ScrollViewItemCulling.hpp"
#include "framework/UICanvas.hpp"
#include "platform/ScriptedStore.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/StoreHelper.hpp"
#include "services/PurchasingData.hpp"
#include "services/PurchasingHelper.hpp"

using mx::platform::ScriptedStore;

namespace {

const std::string kOffers = std::string(StoreHelper::kSpecialOffers);
const std::string kPacks = std::string(StoreHelper::kCoinPacks);

// Nodes already marked for destruction can still sit in the child list, so they are skipped and
// the result holds just the live items. A null group gives an empty list.
std::vector<std::string> Names(mx::Node* group) {
    std::vector<std::string> out;
    for (std::size_t i = 0; group && i < group->ChildCount(); ++i)
        if (!group->GetChild(i)->IsPendingDestroy()) out.push_back(group->GetChild(i)->name);
    return out;
}

// The shipped tables are read straight from the source tree. EXPECT is used because the ASSERT
// macros need a function that returns void; a failed read is reported here, and the size check in
// the calling test then stops it.
std::string Shipped(const char* file) {
    std::string text;
    EXPECT_TRUE(mx::FileHelper::ReadBytes(std::string(MX_SOURCE_DIR "/assets/bundles/config/config/") + file,
                                          1 << 16, text));
    return text;
}

}  // namespace

TEST(StoreTable, RowsNeedSevenCellsACoinAndTheirOwnProduct) {
    // Of the six filled rows, a, b and c survive. The short row has six cells instead of seven,
    // free gives 0 coins, and again repeats product p1. Row b also ends in a carriage return,
    // which must not spoil its last cell, the limit of 3.
    const auto rows = StoreHelper::ParseTable(
        "id,purchasing_identifier,template,special_offer,sale,coins,limit\n"
        "a,p1,t.prefab,,0,500,0\n"
        "\n"
        "b,p2,t.prefab, ,25,1000,3\r\n"
        "short,p3,t.prefab,,0,500\n"
        "free,p4,t.prefab,,0,0,0\n"
        "again,p1,t.prefab,,0,900,0\n"
        "c,p5,t.prefab,,x,12,0\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].IsSpecialOffer());
    EXPECT_EQ(rows[0].limit, 2147483647) << "0 stands for no limit";
    EXPECT_TRUE(rows[1].IsSpecialOffer()) << "a blank flag is not trimmed away";
    EXPECT_FLOAT_EQ(rows[1].sale, 25);
    EXPECT_EQ(rows[1].limit, 3);
    EXPECT_EQ(rows[2].id, "c");
    EXPECT_EQ(rows[2].sale, 0) << "an unreadable sale reads 0";
    EXPECT_TRUE(AppHarness::LogContains("gives 0 coins; not offered"));
    EXPECT_TRUE(AppHarness::LogContains("again sells p1 again; only its first row counts"));
    EXPECT_TRUE(StoreHelper::ParseTable("id,purchasing_identifier,template,special_offer,sale,coins,limit\n")
                    .empty());
}

TEST(StoreTable, ShippedPacksAreUniqueAndEachIsAProductOfThePurchaseTable) {
    const auto rows = StoreHelper::ParseTable(Shipped("store_config.csv"));
    ASSERT_EQ(rows.size(), 6u);
    std::set<std::string> products;
    // The products of the purchase table go into a set, so that each store row can be looked up by
    // its purchasing identifier.
    for (const auto& info : PurchasingHelper::ParseTable(Shipped("purchasing_config.csv")))
        products.insert(info.id);
    std::set<std::string> seen;
    for (const auto& row : rows) {
        // insert() reports false in second when the value is already there, which is how a product
        // sold by two rows shows up.
        EXPECT_TRUE(seen.insert(row.purchasing_identifier).second) << row.id;
        EXPECT_TRUE(products.count(row.purchasing_identifier)) << row.purchasing_identifier;
    }
    // The screen and crediting tests below count on this amount: the first offer's label, the
    // final balance of 3850 and the credited package.
    EXPECT_EQ(rows[2].coins, 3750);
}

// Both helpers are running before a test body starts. A test that needs another state changes it
// before it opens the store: one disposes of the purchasing helper, others replace or clear the
// table, which the screen reads when it opens.
class StoreScreenTest : public ScreenTest {
protected:
    StoreScreenTest() {
        StoreHelper::StartInitialized();
        PurchasingHelper::Get()->StartInitialized();
        h.Frames(2);
    }
    // Returns the store only if it is the top screen after three frames, and null otherwise, so
    // callers can test for a store that failed to open. Anything that must be seen before the
    // first frame has to call ShowStore() itself.
    BaseScene* Open() {
        StoreHelper::ShowStore();
        h.Frames(3);
        BaseScene* top = Top();
        return top && top->node()->name == "store_scene(Clone)" ? top : nullptr;
    }
    // The result says whether the close button took the tap, not whether the screen is gone.
    // Callers look at Top() or the canvases afterwards.
    bool Close(BaseScene* store) {
        const bool tapped = Tap(store, StoreHelper::kClosePath);
        h.Frames(2);
        return tapped;
    }
    int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
};

TEST_F(StoreScreenTest, OffersComeFirstAndPopInThenTheAdRemovalThenThePacks) {
    // Open() would already run three frames, and the first offer's scale of 0 has to be read
    // before any frame passes.
    StoreHelper::ShowStore();
    BaseScene* store = Top();
    ASSERT_NE(store, nullptr);
    mx::Node* offers = At(store, kOffers);
    mx::Node* packs = At(store, kPacks);
    EXPECT_EQ(offers->GetChild(0)->scale.x, 0) << "the first offer grows in";
    h.Frames(2);
    // Two offers and the four packs below make up the six shipped rows. The ad removal is not a
    // row of the store table; it is added after the offers.
    EXPECT_EQ(Names(offers),
              (std::vector<std::string>{"store_special_offer_item(Clone)", "store_special_offer_item(Clone)",
                                        "store_remove_ads(Clone)"}));
    EXPECT_EQ(Names(packs),
              (std::vector<std::string>{"store_coins_item_small(Clone)", "store_coins_item_small(Clone)",
                                        "store_coins_item_big(Clone)", "store_coins_item_big(Clone)"}));
    mx::Node* ad_removal = offers->GetChild(2);
    EXPECT_EQ(ad_removal->scale.x, 1) << "the ad removal does not pop in";
    EXPECT_NE(ad_removal->GetComponent<ScrollViewItemCulling>(), nullptr);
    // Offers and packs grow in one after the other, so at this point the first pack is still at 0
    // while the ad removal already stands at full size.
    EXPECT_EQ(packs->GetChild(0)->scale.x, 0) << "the packs wait their turn";

    mx::Node* offer = offers->GetChild(0);
    EXPECT_EQ(TextOf(offer->Find("booster_coins/label")), "3,750");
    EXPECT_TRUE(offer->Find("sale_background")->ActiveSelf());
    EXPECT_EQ(TextOf(offer->Find("sale_background/label")), "+25% more");
    EXPECT_EQ(TextOf(offer->Find("button_buy/label")), "$4.99");
    EXPECT_FALSE(packs->GetChild(0)->Find("sale_background")->ActiveSelf()) << "a sale of 0 shows no badge";
    EXPECT_EQ(TextOf(ad_removal->Find("button_buy/label")), "$2.99");
    // Half a second is enough for the whole sequence, so items in both groups must have reached
    // full scale.
    h.Seconds(0.5);
    for (mx::Node* group : {offers, packs})
        for (std::size_t i = 0; i < group->ChildCount(); ++i) EXPECT_FLOAT_EQ(group->GetChild(i)->scale.x, 1);
    EXPECT_EQ(TextOf(store, "main_canvas/root/TitleBg/booster_coins/label"), "100");
}

TEST_F(StoreScreenTest, PricesWaitForALateStoreAndFollowItWithinHalfASecond) {
    // The fixture's helper already has its prices, so it is dropped and a new one started. The
    // delay must be set before that start, or the scripted store would answer at its usual speed.
    PurchasingHelper::Dispose();
    h.Frames(1);
    services.store->answer_seconds = 3;
    PurchasingHelper::Get()->StartInitialized();
    BaseScene* store = Open();
    ASSERT_NE(store, nullptr);
    const std::string price = kOffers + "/store_special_offer_item(Clone)/button_buy/label";
    EXPECT_EQ(TextOf(store, price), "Loading...");
    // Three real seconds cover the scripted delay. The label then has another half second to pick
    // the price up, so it need not change in the same frame as the helper.
    h.RealSeconds(3);
    ASSERT_TRUE(PurchasingHelper::Get()->IsInitialized());
    h.RealSeconds(0.5);
    EXPECT_EQ(TextOf(store, price), "$4.99");
}

TEST_F(StoreScreenTest, LeavingWithoutPayingOffersTheFreeRewardAndAPaymentSuppressesIt) {
    // The unpaid visit runs first and the paid one second, with the same player. Each pass must
    // end with no screen open, or the next would start on top of a leftover.
    for (bool pay : {false, true}) {
        BaseScene* store = Open();
        ASSERT_NE(store, nullptr);
        if (pay) {
            h.Seconds(0.5);
            // Both offers carry the same node name, so this path fits either of them. The balance
            // at the end shows that the one bought is the 3750 coin offer.
            ASSERT_TRUE(Tap(store, kOffers + "/store_special_offer_item(Clone)/button_buy"));
            h.Seconds(1.5);
            auto* popup = dynamic_cast<BoosterGetScene*>(Top());
            ASSERT_NE(popup, nullptr);
            h.Seconds(0.7);
            ASSERT_TRUE(Tap(popup, "main_canvas/root/btn_ok"));
            h.Seconds(0.5);
            // The reward popup has to be gone and the store back on top before closing, since the
            // close button belongs to the store.
            ASSERT_EQ(Top(), store);
        }
        ASSERT_TRUE(Close(store));
        auto* offer = dynamic_cast<EarnFreeRewardScene*>(Top());
        EXPECT_EQ(offer != nullptr, !pay) << (pay ? "paid" : "not paid");
        if (offer) {
            MySceneManager::GetDefault()->Close(offer);
            h.Seconds(0.5);
        }
        EXPECT_EQ(Top(), nullptr);
    }
    // The player starts with 100 coins and just the second pass pays: 100 + 3750 = 3850.
    EXPECT_EQ(Coins(), 3850);
}

TEST_F(StoreScreenTest, ClosingPutsBackWhatTheOpenerLeftDrawn) {
    // As the theme screen opens over the hub: only the top screen drawn.
    BaseScene* below = MySceneManager::GetDefault()->Navigation<BaseScene>("message_scene.prefab");
    BaseScene* opener = MySceneManager::GetDefault()->Popup<BaseScene>("message_cancel_scene.prefab");
    h.Frames(1);
    // This leaves the lower screen undrawn, and the ASSERT after it makes sure of that. Without
    // this starting state the last check could not tell a restored canvas from one that was simply
    // switched on.
    SystemInfoHelper::UpdateBackground(1);
    ASSERT_FALSE(below->GetUICanvas()->Canvas->enabled);
    BaseScene* store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(opener->GetUICanvas()->Canvas->enabled) << "the store alone is drawn";
    ASSERT_TRUE(Close(store));
    EXPECT_TRUE(opener->GetUICanvas()->Canvas->enabled);
    EXPECT_FALSE(below->GetUICanvas()->Canvas->enabled) << "still hidden behind the opener";
}

TEST_F(StoreScreenTest, ARowWithoutItsTemplateOrPartsIsLeftOutAndTheRestStays) {
    // The table is replaced after the fixture has loaded it and before the screen is built from
    // it. The first row names a template that does not exist. The second names one that does
    // exist, but is made for the ad removal and lacks parts a coin item needs.
    StoreHelper::store_configs = StoreHelper::ParseTable(
        "id,purchasing_identifier,template,special_offer,sale,coins,limit\n"
        "gone,marivex_coins_pack_1,store_nothing.prefab,,0,500,0\n"
        "partial,marivex_coins_pack_2,store_remove_ads.prefab,,0,1100,0\n"
        "fine,marivex_coins_pack_4,store_coins_item_big.prefab,,10,7200,0\n");
    BaseScene* store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Names(At(store, kPacks)), std::vector<std::string>{"store_coins_item_big(Clone)"});
    EXPECT_TRUE(AppHarness::LogContains("no item template store_nothing.prefab for gone"));
    EXPECT_TRUE(AppHarness::LogContains("partial is not offered"));
}

TEST_F(StoreScreenTest, WithoutItsTableOnlyTheAdRemovalIsSoldAndCoinDeliveriesStayWithTheStore) {
    StoreHelper::store_configs.clear();
    BaseScene* store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Names(At(store, kOffers)), std::vector<std::string>{"store_remove_ads(Clone)"});
    EXPECT_TRUE(Names(At(store, kPacks)).empty());
    // With no row to say what the product pays, the delivery is refused: false leaves it
    // unfinished with the store, and neither the balance nor the list of credited boosters
    // changes.
    EXPECT_FALSE(PurchasingHelper::Get()->ProcessPurchase({"marivex_coins_pack_3", "txn-1"}));
    EXPECT_EQ(Coins(), 100);
    EXPECT_TRUE(GameData::Get().reset_boosters.empty());
}

TEST_F(StoreScreenTest, WithoutItsScreenTemplateTheStoreIsUnavailable) {
    for (const auto& bundle : mx::AssetBundles::GetAllLoadedAssetBundles())
        if (bundle->Name() == "common.assetbundle") {
            // The loop ends right after the unload, because the call may change the list being
            // walked.
            mx::AssetBundles::Unload(bundle, true);
            break;
        }
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(AppHarness::LogContains("store_scene.prefab cannot be opened; no coin store"));
}

TEST_F(StoreScreenTest, CreditingPaysFromTheTablesOnceAndSavesBeforeTheStoreIsTold) {
    GameData& data = GameData::Get();
    // Calls the crediting directly, without a screen or the scripted store. In the answer,
    // finished says whether the store may be told that the purchase is done, and credited holds
    // what was paid, or nothing.
    const auto credit = [](const char* product, const char* txn) {
        return StoreHelper::CreditPurchase({product, txn});
    };
    // What the pending package says does not decide: the table does.
    PurchasingData::Get().PutPackage({"store_coins_3", "marivex_coins_pack_3", "booster_coins=999999"});
    PurchaseCredit paid = credit("marivex_coins_pack_3", "t1");
    EXPECT_TRUE(paid.finished);
    // credited is optional, so it must be known to hold a value before the next line reads through
    // it.
    ASSERT_TRUE(paid.credited);
    EXPECT_EQ(paid.credited->package, "booster_coins=3750");
    EXPECT_TRUE(AppHarness::LogContains("said \"booster_coins=999999\""));
    EXPECT_TRUE(PurchasingData::Get().packages.empty());
    EXPECT_EQ(data.reset_boosters, (std::vector<BoosterConfig>{{"booster_coins", 3750}}));
    EXPECT_EQ(StoredRecord().reset_boosters, data.reset_boosters) << "saved before the answer";
    EXPECT_EQ(StoredRecord().purchasing_transactions, std::vector<std::string>{"t1"});

    // A transaction already on record is finished again, so that the store stops delivering it,
    // but pays nothing: the booster list stays at one entry.
    PurchaseCredit twice = credit("marivex_coins_pack_3", "t1");
    EXPECT_TRUE(twice.finished);
    EXPECT_FALSE(twice.credited) << "its finish was lost: not paid again";
    EXPECT_EQ(data.reset_boosters.size(), 1u);

    // An unknown product stays unfinished and its transaction is not recorded, which is why t2 is
    // absent from the list checked further down.
    PurchaseCredit unknown = credit("not_for_sale", "t2");
    EXPECT_FALSE(unknown.finished);
    EXPECT_TRUE(AppHarness::LogContains("not_for_sale is not sold"));

    // The ad removal again (a restore): the flag, nothing else.
    for (const char* txn : {"t3", "t3"}) {
        // Unlike coins, the ad removal is credited again for a known transaction, since setting
        // the flag twice does no harm. t3 is still recorded once.
        PurchaseCredit restored = credit(PurchasingHelper::kRemoveAds, txn);
        EXPECT_TRUE(restored.finished);
        ASSERT_TRUE(restored.credited);
    }
    EXPECT_TRUE(data.purchasing_remove_ads);
    EXPECT_EQ(data.reset_boosters.size(), 1u);
    EXPECT_EQ(data.purchasing_transactions, (std::vector<std::string>{"t1", "t3"}));

    // The record held t1 and t3, so 70 more make 72. The oldest eight, t1, t3 and m0 to m5, drop
    // out, which leaves m6 to m69, or 64 entries.
    for (int i = 0; i < 70; ++i) credit("marivex_coins_pack_1", ("m" + std::to_string(i)).c_str());
    ASSERT_EQ(data.purchasing_transactions.size(), GameData::kKeptTransactions);
    EXPECT_EQ(data.purchasing_transactions.back(), "m69");
    EXPECT_EQ(data.purchasing_transactions.front(), "m6");

    // A save that fails leaves the purchase with the store.
    mx::PreferenceStore* prefs = mx::PreferenceStore::Current();
    // Without a current preference store the save has nowhere to go. The old one is put back
    // before the checks, so that a failing check cannot leave the rest of the run without it.
    mx::PreferenceStore::SetCurrent(nullptr);
    PurchaseCredit unsaved = credit("marivex_coins_pack_2", "t4");
    mx::PreferenceStore::SetCurrent(prefs);
    EXPECT_FALSE(unsaved.finished);
    EXPECT_TRUE(AppHarness::LogContains("could not be saved; it stays with the store"));
}
