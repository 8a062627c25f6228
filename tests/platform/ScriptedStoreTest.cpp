/*
 * Plays purchases against the scripted store and checks which listener events come, in which
 * order, and what the store still holds afterwards. A test initializes the store with products and
 * a listener, pumps, starts purchases and pumps again, since each answer waits in the queue. The
 * bool returned by process_purchase decides what becomes of a purchase: true finishes it, unless
 * the finish is scripted to get lost, and false leaves it in unconsumed for the next Initialize.
 * TakeAccount passes pending purchases on to another store object.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestClock.hpp"
#include "platform/ScriptedStore.hpp"

using mx::platform::ScriptedStore;
using mx::platform::StoreListener;
using mx::platform::StorePurchase;

namespace {

// Writes each listener call down as one string, so a whole exchange can be compared as a list.
// consume is what the listener returns for a purchase; it is read at delivery, so a test may
// change it after Listener().
struct Recorder {
    std::vector<std::string> events;
    bool consume = true;
    // The callbacks hold this recorder's address, so it has to stay alive and in place for as long
    // as the store may call them.
    StoreListener Listener() {
        StoreListener l;
        l.on_initialized = [this] { events.push_back("init"); };
        l.on_initialize_failed = [this](const std::string& reason, const std::string&) {
            events.push_back("init-failed:" + reason);
        };
        l.process_purchase = [this](const StorePurchase& p) {
            events.push_back("bought:" + p.product_id);
            return consume;
        };
        l.on_purchase_failed = [this](const std::string& id, const std::string& reason) {
            events.push_back("failed:" + id + ":" + reason);
        };
        return l;
    }
};

std::vector<mx::platform::ProductDefinition> Products() {
    return {{"coins_1", true, 0.99f}, {"remove_ads", true, 2.5f}};
}

}  // namespace

TEST(ScriptedStore, CatalogueComesWithTheStartAndShowsDollarPrices) {
    PlatformTestClock clock;
    ScriptedStore store;
    Recorder r;
    // Named here, remove_ads stays out of the catalogue though it is passed to Initialize, which
    // leaves one product of two.
    store.missing_products = {"remove_ads"};
    store.Initialize(Products(), r.Listener());
    EXPECT_TRUE(store.Products().empty());  // not started yet
    clock.Pump();
    ASSERT_EQ(r.events, std::vector<std::string>{"init"});
    const auto catalogue = store.Products();
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].id, "coins_1");
    EXPECT_EQ(catalogue[0].localized_price_string, "$0.99");
    EXPECT_EQ(catalogue[0].iso_currency_code, "USD");
    EXPECT_EQ(ScriptedStore::PriceText(2.5), "$2.50");
}

TEST(ScriptedStore, PurchaseAnswers) {
    struct Case {
        ScriptedStore::PurchaseAnswer answer;
        const char* product;
        const char* event;
    };
    const Case cases[] = {
        {ScriptedStore::PurchaseAnswer::Buy, "coins_1", "bought:coins_1"},
        {ScriptedStore::PurchaseAnswer::Cancel, "coins_1", "failed:coins_1:UserCancelled"},
        {ScriptedStore::PurchaseAnswer::Fail, "coins_1", "failed:coins_1:PaymentDeclined"},
        {ScriptedStore::PurchaseAnswer::Buy, "not_listed", "failed:not_listed:ProductUnavailable"},
    };
    for (const auto& c : cases) {
        PlatformTestClock clock;
        ScriptedStore store;
        Recorder r;
        store.Initialize(Products(), r.Listener());
        clock.Pump();
        store.purchase_answer = c.answer;
        store.InitiatePurchase(c.product);
        clock.Pump();
        ASSERT_EQ(r.events.size(), 2u) << c.event;
        EXPECT_EQ(r.events[1], c.event);
        EXPECT_TRUE(store.unconsumed.empty());
    }
}

TEST(ScriptedStore, UnconsumedPurchaseIsDeliveredAgainAtTheNextStart) {
    PlatformTestClock clock;
    ScriptedStore store;
    Recorder first;
    first.consume = false;
    store.Initialize(Products(), first.Listener());
    clock.Pump();
    store.InitiatePurchase("coins_1");
    clock.Pump();
    ASSERT_EQ(store.unconsumed.size(), 1u);

    Recorder second;
    // Initialize on the same store acts as a new start: the new listener hears init first and then
    // the purchase that the first one did not consume.
    store.Initialize(Products(), second.Listener());
    clock.Pump();
    EXPECT_EQ(second.events, (std::vector<std::string>{"init", "bought:coins_1"}));
    EXPECT_TRUE(store.unconsumed.empty());
}

TEST(ScriptedStore, PurchaseThatNeverAnswersStaysWithTheStore) {
    PlatformTestClock clock;
    ScriptedStore store;
    Recorder r;
    store.Initialize(Products(), r.Listener());
    clock.Pump();
    store.purchase_answer = ScriptedStore::PurchaseAnswer::NeverAnswers;
    store.InitiatePurchase("coins_1");
    clock.Advance(1000);
    EXPECT_EQ(r.events, std::vector<std::string>{"init"});
    EXPECT_EQ(store.purchases_started, std::vector<std::string>{"coins_1"});
}

TEST(ScriptedStore, AFinishedNonConsumableStaysOwnedIsNotSoldTwiceAndComesBackByARestore) {
    PlatformTestClock clock;
    ScriptedStore store;
    Recorder r;
    store.Initialize({{"coins_1", true, 0.99f}, {"remove_ads", false, 2.5f}}, r.Listener());
    clock.Pump();
    store.InitiatePurchase("remove_ads");
    // Both purchases are answered by one pump. The consumable leaves nothing behind once finished,
    // while remove_ads, listed with false above, moves to owned.
    store.InitiatePurchase("coins_1");
    clock.Pump();
    ASSERT_EQ(store.owned.size(), 1u);
    EXPECT_EQ(store.owned[0].product_id, "remove_ads");
    EXPECT_TRUE(store.unconsumed.empty());

    store.InitiatePurchase("remove_ads");
    clock.Pump();
    EXPECT_EQ(r.events.back(), "failed:remove_ads:DuplicateTransaction");

    r.events.clear();
    bool done = false;
    store.RestorePurchases([&done](bool ok) { done = ok; });
    clock.Pump();
    EXPECT_TRUE(done);
    EXPECT_EQ(r.events, std::vector<std::string>{"bought:remove_ads"}) << "consumables are not restored";
}

TEST(ScriptedStore, ALostFinishLeavesThePurchasePendingForTheSameAccountsNextStart) {
    PlatformTestClock clock;
    ScriptedStore first;
    Recorder r;
    first.lose_finish = true;
    first.Initialize(Products(), r.Listener());
    clock.Pump();
    first.InitiatePurchase("coins_1");
    clock.Pump();
    ASSERT_EQ(r.events.back(), "bought:coins_1");
    ASSERT_EQ(first.unconsumed.size(), 1u) << "the game said finished; the store never heard it";

    ScriptedStore next;
    // The account is taken before Initialize, which is what delivers pending purchases. first
    // keeps its own list, as the comparison with first.unconsumed[0] below relies on.
    next.TakeAccount(first);
    std::vector<StorePurchase> again;
    StoreListener l;
    l.process_purchase = [&again](const StorePurchase& p) {
        again.push_back(p);
        return true;
    };
    next.Initialize(Products(), l);
    clock.Pump();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], first.unconsumed[0]) << "the same transaction";
    EXPECT_TRUE(next.unconsumed.empty());
    // A new purchase of the same product has to get its own transaction id, even from a store
    // object that has sold nothing before.
    next.InitiatePurchase("coins_1");
    clock.Pump();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[1].transaction_id, again[0].transaction_id);
}
