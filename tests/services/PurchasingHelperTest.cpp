/*
 * Drives PurchasingHelper against a scripted store, from the product table to the delivery of a
 * purchase. StartPurchase waits a second, then saves the package as pending in PurchasingData and
 * opens the store. The store's answer goes through credit_hook, which supplies the package and
 * decides whether the store may forget the purchase; the package then goes to the waiting handler,
 * or to unhandled_hook when none waits. The hooks are static, so the fixture sets them for each
 * test and clears them afterwards. A test that needs a second start disposes of the helper and
 * runs a frame first.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "engine/FileHelper.hpp"
#include "engine/PreferenceStore.hpp"
#include "framework/PlayerPrefsHelper.hpp"
#include "services/PurchasingHelper.hpp"

using mx::platform::ScriptedStore;

namespace {

// Besides a plain row, the table holds a price with spaces and a carriage return, a blank line, a
// row of two cells, a row without an id and a price that is not a number. Three rows survive
// parsing: the ad removal, coins_1 and coins_3.
const char* kTable =
    "id,store_id,price\n"
    "purchasing_remove_ads,store.remove_ads,2.99\n"
    "coins_1,store.coins_1, 0.99 \r\n"
    "\n"
    "coins_2,store.coins_2\n"
    ",store.none,1\n"
    "coins_3,store.coins_3,abc\n";

// Coins("coins_1", 100) gives "row_coins_1", "coins_1" and "booster_coins=100". The first text
// differs from the product on purpose of comparison: swapping the two would make the equality
// checks fail.
PurchasingItem Coins(const char* product, int coins) {
    return {std::string("row_") + product, product, "booster_coins=" + std::to_string(coins)};
}

}  // namespace

class PurchasingTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // A crediting that pays what was pending, for the plumbing; the coin store's own is
        // tested with the store.
        PurchasingHelper::credit_hook = [this](const mx::platform::StorePurchase& p) {
            credited.push_back(p.transaction_id);
            // finish becomes the answer of ProcessPurchase, so a test can play a credit that was
            // not saved by setting it to false. The package is looked up in the pending record by
            // product id.
            return PurchaseCredit{finish, PurchasingData::Get().GetPackage(p.product_id)};
        };
        PurchasingHelper::unhandled_hook = [this](const std::string&, const PurchasingItem& item) {
            unhandled.push_back(item);
        };
    }
    // Both hooks capture this, so they are cleared before the fixture goes; a call after that
    // would reach a destroyed object.
    void TearDown() override {
        PurchasingHelper::credit_hook = nullptr;
        PurchasingHelper::unhandled_hook = nullptr;
        ServicesTest::TearDown();
    }
    PurchasingHelper& Store() { return *PurchasingHelper::Get(); }
    // Starts the store on the shipped table and counts the purchase events.
    void StartStore(const char* table = kTable) {
        // The table has to be shipped and the listeners added before StartInitialized. A second
        // call on the same helper would add the listeners again and count each event twice, which
        // is why tests that call this twice use Dispose in between.
        Ship("purchasing_config.csv", table);
        Store().start_purchasing.AddListener([this] { ++starts; });
        Store().completed_purchased.AddListener([this] { ++completions; });
        Store().StartInitialized();
        harness->Frames(2);
    }
    // The handler fills delivered and transactions together, so equal indexes belong to the same
    // purchase. A package that arrives with no handler waiting lands in unhandled instead.
    void Buy(const PurchasingItem& item) {
        Store().StartPurchase(item, [this](const std::string& txn, const PurchasingItem& got) {
            delivered.push_back(got);
            transactions.push_back(txn);
        });
    }
    int starts = 0;
    int completions = 0;
    bool finish = true;
    std::vector<PurchasingItem> delivered;
    std::vector<std::string> transactions;
    std::vector<std::string> credited;
    std::vector<PurchasingItem> unhandled;
};

TEST(PurchasingTable, RowsWithoutIdOrThreeCellsAreDroppedAndPricesAreLenient) {
    const auto rows = PurchasingHelper::ParseTable(kTable);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "purchasing_remove_ads");
    EXPECT_EQ(rows[0].store_id, "store.remove_ads");
    EXPECT_FLOAT_EQ(rows[0].localizedPrice, 2.99f);
    EXPECT_EQ(rows[1].id, "coins_1");
    EXPECT_FLOAT_EQ(rows[1].localizedPrice, 0.99f);
    EXPECT_EQ(rows[2].id, "coins_3");
    // The price "abc" reads as 0 and keeps its row, whereas the coins_2 row, which has no price
    // cell, is dropped.
    EXPECT_EQ(rows[2].localizedPrice, 0);
    EXPECT_TRUE(PurchasingHelper::ParseTable("id,store_id,price\n").empty());
    EXPECT_TRUE(PurchasingHelper::ParseTable("").empty());
}

TEST_F(PurchasingTest, ShippedTableHasTheAdRemovalAndSixCoinPacks) {
    std::string text;
    ASSERT_TRUE(mx::FileHelper::ReadBytes(MX_SOURCE_DIR "/assets/bundles/config/config/purchasing_config.csv",
                                          1 << 16, text));
    const auto rows = PurchasingHelper::ParseTable(text);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].id, PurchasingHelper::kRemoveAds);
    // An unreadable price would read as 0, so this also catches a malformed price cell in the
    // shipped table.
    for (const auto& row : rows) EXPECT_GT(row.localizedPrice, 0) << row.id;
}

TEST_F(PurchasingTest, PricesWaitForTheStoreAndThenShowItsText) {
    services.store->init_answer = ScriptedStore::InitAnswer::NeverAnswers;
    StartStore();
    EXPECT_FALSE(Store().IsInitialized());
    EXPECT_EQ(Store().GetLocalizedPrice("coins_1"), "ui_loading");
    EXPECT_EQ(Store().GetCountryCode(), "Unknow");
    // While the store is silent the numbers come from the table, in ascending order: the rows give
    // 2.99, 0.99 and 0, and the list is 0, 0.99, 2.99.
    EXPECT_EQ(Store().GetPrices(), (std::vector<float>{0, 0.99f, 2.99f}));
    EXPECT_EQ(Store().GetPrice("nothing"), 0);
    EXPECT_TRUE(Store().GetPurchasingInfo("nothing").id.empty());
    EXPECT_TRUE(AppHarness::LogContains("[IAP] AddProduct(coins_1, Consumable)"));

    services.store->init_answer = ScriptedStore::InitAnswer::Succeeds;
    PurchasingHelper::Dispose();
    // The frame lets the disposal take effect before StartStore asks for the helper again.
    harness->Frames(1);
    StartStore();
    ASSERT_TRUE(Store().IsInitialized());
    EXPECT_TRUE(AppHarness::LogContains("In-app purchases are ready"));
    EXPECT_EQ(Store().GetLocalizedPrice("coins_1"), "$0.99");
    // A product outside the table gets the loading text even when the store is ready, so that text
    // alone does not mean the store is still starting.
    EXPECT_EQ(Store().GetLocalizedPrice("not_in_table"), "ui_loading");
    EXPECT_EQ(Store().GetCountryCode(), "USD");
}

TEST_F(PurchasingTest, StoreStartsOnlyWithStoreServicesAndOnce) {
    services.gaming->store_services_status = 1;
    StartStore();
    EXPECT_EQ(services.store->initializations, 0);
    EXPECT_TRUE(AppHarness::LogContains("GALogController Log IsPlayServicesAvailable value:1"));

    services.gaming->store_services_status = 0;
    // The start refused above does not block this one, and the second call in a row is ignored,
    // which leaves one initialization.
    Store().StartInitialized();
    Store().StartInitialized();
    EXPECT_EQ(services.store->initializations, 1);
}

TEST_F(PurchasingTest, PurchaseWithoutAStoreEndsAtOnceAndLeavesNoOverlay) {
    services.store->init_answer = ScriptedStore::InitAnswer::Fails;
    StartStore();
    EXPECT_TRUE(AppHarness::LogContains("In-app purchases failed to start: NoProductsAvailable"));
    Buy(Coins("coins_1", 100));
    // start_purchasing does not fire here but completed_purchased does, so a listener to the end
    // of a purchase must cope with one that had no start.
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(AppHarness::LogContains("message_purchasing_unavailable"));
    EXPECT_FALSE(Store().Purchasing()) << "the next tap may try again";
}

TEST_F(PurchasingTest, BoughtPackageReachesItsHandlerAndIsSavedWhileInStore) {
    StartStore();
    // The long answer time opens a gap between the store's opening at 1 s and its answer, in which
    // the pending package can be inspected.
    services.store->answer_seconds = 5;
    Buy(Coins("coins_1", 100));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(PurchasingData::Get().packages.empty());  // the store opens after 1 s
    harness->Seconds(1.1);
    ASSERT_EQ(PurchasingData::Get().packages.size(), 1u);
    // Already in storage, not only in the store's memory.
    auto reopened = mx::PreferenceStore::Open(harness->DataDir());
    EXPECT_TRUE(reopened->HasKey("PurchasingData"));

    harness->RealSeconds(5);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], Coins("coins_1", 100));
    EXPECT_FALSE(transactions[0].empty());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(PurchasingData::Get().packages.empty());
    // The emptied list is written back as well as cleared in memory; otherwise a restart would
    // bring the delivered package back as pending.
    EXPECT_EQ(PlayerPrefsHelper::GetString("PurchasingData"), R"({"packages":[]})");
}

TEST_F(PurchasingTest, CancelledFailedAndUnlistedPurchasesEndWithoutTheHandler) {
    // The last case is answered with Buy, but for a product that the store does not list, so it
    // has to end like the cancelled and the failed one.
    const struct {
        ScriptedStore::PurchaseAnswer answer;
        const char* product;
    } cases[] = {{ScriptedStore::PurchaseAnswer::Cancel, "coins_1"},
                 {ScriptedStore::PurchaseAnswer::Fail, "coins_1"},
                 {ScriptedStore::PurchaseAnswer::Buy, "store_never_heard_of_it"}};
    StartStore();
    int expected_completions = 0;
    for (const auto& c : cases) {
        services.store->purchase_answer = c.answer;
        Buy(Coins(c.product, 100));
        harness->Seconds(1.5);
        // Each ending fires the completion exactly once and removes the pending package, so
        // nothing is left over for a later purchase of the same product to pick up.
        EXPECT_EQ(completions, ++expected_completions) << c.product;
        EXPECT_TRUE(delivered.empty());
        EXPECT_TRUE(PurchasingData::Get().packages.empty());
    }
}

TEST_F(PurchasingTest, DeliveryTakesTheLastPendingPackageOfItsProduct) {
    StartStore();
    // An older package of the same product is pending first, and the purchase adds 999 behind it.
    // The delivery takes the newest match, so it hands over 999 and leaves 10 in the record.
    PurchasingData::Get().PutPackage(Coins("coins_1", 10));
    services.store->purchase_answer = ScriptedStore::PurchaseAnswer::NeverAnswers;
    Buy(Coins("coins_1", 999));
    harness->Seconds(1.5);
    ASSERT_EQ(PurchasingData::Get().packages.size(), 2u);
    Store().ProcessPurchase({"coins_1", "txn-9"});
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].package, "booster_coins=999");
    ASSERT_EQ(PurchasingData::Get().packages.size(), 1u);
    EXPECT_EQ(PurchasingData::Get().packages[0].package, "booster_coins=10");
}

TEST_F(PurchasingTest, EveryDeliveryGoesToTheCreditingWhichDecidesWhetherTheStoreForgetsIt) {
    StartStore();
    // This stands for a package saved before a restart: Buy was not called, so no handler waits
    // and unhandled_hook receives the package.
    PurchasingData::Get().PutPackage(Coins("coins_1", 50));
    // After a restart no purchase handler waits: the credit still happens and is shown.
    EXPECT_TRUE(Store().ProcessPurchase({"coins_1", "txn-after-restart"}));
    EXPECT_EQ(credited, std::vector<std::string>{"txn-after-restart"});
    EXPECT_EQ(unhandled, std::vector<PurchasingItem>{Coins("coins_1", 50)});
    EXPECT_EQ(completions, 1);

    finish = false;  // a credit that could not be saved
    EXPECT_FALSE(Store().ProcessPurchase({"coins_1", "txn-2"}));

    // An exception from the crediting does not leave ProcessPurchase. It is logged with product,
    // transaction and message and answered with false, as is the missing hook further down. False
    // means the purchase stays with the store.
    PurchasingHelper::credit_hook = [](const mx::platform::StorePurchase&) -> PurchaseCredit {
        throw std::runtime_error("no table");
    };
    EXPECT_FALSE(Store().ProcessPurchase({"coins_1", "txn-3"}));
    EXPECT_TRUE(AppHarness::LogContains("crediting coins_1 (txn-3) failed: no table"));

    PurchasingHelper::credit_hook = nullptr;
    EXPECT_FALSE(Store().ProcessPurchase({"coins_1", "txn-4"}));
    EXPECT_TRUE(AppHarness::LogContains("it stays with the store"));
}

TEST_F(PurchasingTest, OnePurchaseAtATimeAndASilentStoreLetsTheCoverGoAfterAMinute) {
    StartStore();
    services.store->purchase_answer = ScriptedStore::PurchaseAnswer::NeverAnswers;
    Buy(Coins("coins_1", 100));
    Buy(Coins("coins_1", 100));  // the same frame: a double tap
    harness->Seconds(1.5);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(services.store->purchases_started.size(), 1u);
    EXPECT_TRUE(AppHarness::LogContains("a purchase is under way; coins_1 is refused"));

    // The two waits add up to kCoverSeconds + 1. The first ends before the limit and must see no
    // completion; the limit falls within the second.
    harness->RealSeconds(PurchasingHelper::kCoverSeconds - 5);
    EXPECT_EQ(completions, 0);
    harness->RealSeconds(6);
    EXPECT_EQ(completions, 1);
    // Running out of time frees the helper for another purchase but keeps the handler and the
    // pending package, which is what lets the late answer below still be delivered.
    EXPECT_FALSE(Store().Purchasing());
    EXPECT_TRUE(AppHarness::LogContains("has not answered the purchase of coins_1"));
    // The store answers at last: the purchase is still paid.
    Store().ProcessPurchase({"coins_1", "txn-late"});
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], Coins("coins_1", 100));
}

TEST_F(PurchasingTest, TheAdRemovalIsKeptByTheAccountAndRestoredOnceWhileTheRecordLacksIt) {
    StartStore();
    EXPECT_TRUE(AppHarness::LogContains("[IAP] AddProduct(purchasing_remove_ads, NonConsumable)"));
    // The start itself asks for this restore, because the ad removal flag in GameData is not set.
    EXPECT_EQ(services.store->restores, 1) << "the record has no ad removal";
    ASSERT_EQ(services.store->registered.size(), 3u);
    // The ad removal, first in the table, is registered as non-consumable; the coin pack after it
    // is consumable and can be bought again.
    EXPECT_FALSE(services.store->registered[0].consumable);
    EXPECT_TRUE(services.store->registered[1].consumable);

    // The store says the account has it already: a restore brings it.
    Store().OnPurchaseFailed(PurchasingHelper::kRemoveAds, "DuplicateTransaction");
    // A DuplicateTransaction failure for the ad removal asks for a restore on top of the one made
    // at the start, hence 2.
    EXPECT_EQ(services.store->restores, 2);

    PurchasingHelper::Dispose();
    harness->Frames(1);
    // The flag has to be set before the next start, which looks at it to decide on a restore.
    GameData::Get().purchasing_remove_ads = true;
    StartStore();
    EXPECT_EQ(services.store->restores, 2) << "nothing to restore with the flag set";
}

TEST_F(PurchasingTest, PendingPackagesSurviveARestartAndAnUnreadableRecordIsKeptAside) {
    PurchasingData::Get().PutPackage(Coins("coins_2", 20));
    harness->Restart();
    // This drops the record held in memory, so the next Get has to load it from storage; without
    // it the check could pass on memory alone.
    PurchasingData::ResetForTests();
    ASSERT_EQ(PurchasingData::Get().packages.size(), 1u);
    EXPECT_EQ(PurchasingData::Get().packages[0], Coins("coins_2", 20));

    // The identifier is a number where text is expected, which makes the record unreadable: Get
    // then answers with an empty list, and an entry named unreadable appears in the data folder.
    PlayerPrefsHelper::SetString("PurchasingData", R"({"packages":[{"identifier":5}]})");
    PurchasingData::ResetForTests();
    EXPECT_TRUE(PurchasingData::Get().packages.empty());
    EXPECT_TRUE(std::filesystem::exists(harness->DataDir() / "unreadable"));
}
