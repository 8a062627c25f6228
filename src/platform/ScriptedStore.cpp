/*
 * Simulates a store and the account behind it. A purchase goes from InitiatePurchase to Answer,
 * which puts it in `unconsumed` and saves before posting Deliver; Deliver hands it to the game and
 * removes it once the game says it is finished. Finished non-consumables move to `owned`, which
 * blocks a second sale and feeds restores. Answers to the game are posted to CallbackQueue with
 * the delay answer_seconds.
 */
#include "platform/ScriptedStore.hpp"

#include <algorithm>
#include <utility>

#include "engine/Log.hpp"
#include "platform/CallbackQueue.hpp"

namespace mx::platform {

// Owned only by the store; posted answers hold it weakly and do nothing once the store is gone.
struct ScriptedStore::Alive {
    ScriptedStore* self;
};

ScriptedStore::ScriptedStore() : alive_(std::make_shared<Alive>(Alive{this})) {}
ScriptedStore::~ScriptedStore() = default;

std::string ScriptedStore::PriceText(double price) {
    // 4.5 gives "$4.50"; a negative price is shown as "$0.00".
    return fmt::format("${:.2f}", price < 0 ? 0.0 : price);
}

// Copies the account only: the listener, the registered products and the initialized state stay
// this store's own.
void ScriptedStore::TakeAccount(const ScriptedStore& other) {
    unconsumed = other.unconsumed;
    owned = other.owned;
    next_transaction = other.next_transaction;
}

void ScriptedStore::Initialize(std::vector<ProductDefinition> products, StoreListener listener) {
    ++initializations;
    registered = std::move(products);
    listener_ = std::move(listener);
    if (init_answer == InitAnswer::NeverAnswers) return;
    std::weak_ptr<Alive> alive = alive_;
    CallbackQueue::Post(answer_seconds, [alive] {
        auto a = alive.lock();
        if (!a) return;
        ScriptedStore& s = *a->self;
        // Read when the answer runs, so a test may still switch between success and failure while
        // the start is pending.
        if (s.init_answer == InitAnswer::Fails) {
            if (s.listener_.on_initialize_failed) s.listener_.on_initialize_failed("NoProductsAvailable", "");
            return;
        }
        // Set before the listener is told, so that Products already lists the catalogue inside
        // on_initialized.
        s.initialized_ = true;
        if (s.listener_.on_initialized) s.listener_.on_initialized();
        // Purchases the game did not finish last time come again now.
        const std::vector<StorePurchase> again = s.unconsumed;
        // Walks a copy, because Deliver erases finished purchases from `unconsumed`.
        for (const auto& p : again) {
            if (!alive.lock()) return;
            s.Deliver(p);
        }
    });
}

std::vector<ProductMetadata> ScriptedStore::Products() const {
    std::vector<ProductMetadata> out;
    if (!initialized_) return out;
    for (const auto& p : registered) {
        if (missing_products.count(p.id)) continue;
        out.push_back({p.id, PriceText(p.price), "USD", p.price});
    }
    return out;
}

// Null before the start has succeeded or when the product is left out of the catalogue. The
// pointer goes into `registered`, so it is valid only until that list changes.
const ProductDefinition* ScriptedStore::Listed(const std::string& product_id) const {
    if (!initialized_ || missing_products.count(product_id)) return nullptr;
    for (const auto& p : registered)
        if (p.id == product_id) return &p;
    return nullptr;
}

bool ScriptedStore::Owns(const std::string& product_id) const {
    return std::any_of(owned.begin(), owned.end(),
                       [&](const StorePurchase& p) { return p.product_id == product_id; });
}

void ScriptedStore::Deliver(const StorePurchase& purchase) {
    const bool finished = listener_.process_purchase && listener_.process_purchase(purchase);
    // Not finished, or no handler: the purchase stays in `unconsumed` and comes again at the next
    // successful start.
    if (!finished) return;
    if (lose_finish) {
        log::Infof("[Store] the finish of {} ({}) is lost on its way", purchase.product_id,
                   purchase.transaction_id);
        return;
    }
    bool changed = false;
    auto it = std::find(unconsumed.begin(), unconsumed.end(), purchase);
    // The entry may be gone already, if the same purchase was delivered twice and finished the
    // first time.
    if (it != unconsumed.end()) {
        unconsumed.erase(it);
        changed = true;
    }
    const ProductDefinition* product = nullptr;
    // Searches `registered` rather than using Listed, so a purchase still counts as a
    // non-consumable after its product has left the catalogue.
    for (const auto& p : registered)
        if (p.id == purchase.product_id) product = &p;
    // A finished consumable leaves no trace and can be bought again; a non-consumable is kept
    // once, with its first transaction.
    if (product && !product->consumable && !Owns(purchase.product_id)) {
        owned.push_back(purchase);
        changed = true;
    }
    if (changed) SaveAccount();
}

void ScriptedStore::InitiatePurchase(const std::string& product_id) {
    purchases_started.push_back(product_id);
    const ProductDefinition* product = Listed(product_id);
    std::weak_ptr<Alive> alive = alive_;
    if (product && !product->consumable && Owns(product_id)) {
        // The account has it: the store refuses to sell it twice and says so.
        CallbackQueue::Post(answer_seconds, [alive, product_id] {
            auto a = alive.lock();
            if (a && a->self->listener_.on_purchase_failed)
                a->self->listener_.on_purchase_failed(product_id, "DuplicateTransaction");
        });
        return;
    }
    if (product && purchase_answer == PurchaseAnswer::Ask) {
        // Shared by all copies of the callback, so only the first answer counts.
        auto answered = std::make_shared<bool>(false);
        AskPlayer(
            product_id, PriceText(product->price), [alive, product_id, answered](PurchaseAnswer answer) {
                auto a = alive.lock();
                if (!a || *answered) return;
                *answered = true;
                // NeverAnswers and Ask make no sense as a player's answer and are turned into
                // Fail.
                a->self->Answer(product_id, answer == PurchaseAnswer::Buy || answer == PurchaseAnswer::Cancel
                                                ? answer
                                                : PurchaseAnswer::Fail);
            });
        return;
    }
    // For an unlisted product the value passed hardly matters: Answer looks it up again and
    // reports ProductUnavailable.
    Answer(product_id, product ? purchase_answer : PurchaseAnswer::Buy);
}

void ScriptedStore::Answer(const std::string& product_id, PurchaseAnswer answer) {
    const bool listed = Listed(product_id) != nullptr;
    // Silence applies to listed products only; an unlisted one still gets its failure.
    if (listed && answer == PurchaseAnswer::NeverAnswers) return;
    OnPurchaseAnswer(product_id, answer);
    std::weak_ptr<Alive> alive = alive_;
    if (listed && answer == PurchaseAnswer::Buy) {
        // The store holds the purchase before it tells the game, as a real one does.
        StorePurchase purchase{product_id, fmt::format("sim-txn-{}", next_transaction++)};
        unconsumed.push_back(purchase);
        // Saved after next_transaction has moved on, so a reloaded account does not reuse the
        // number: sim-txn-1 is stored together with 2 as the next one.
        SaveAccount();
        CallbackQueue::Post(answer_seconds, [alive, purchase] {
            if (auto a = alive.lock()) a->self->Deliver(purchase);
        });
        return;
    }
    const std::string reason = !listed                            ? "ProductUnavailable"
                               : answer == PurchaseAnswer::Cancel ? "UserCancelled"
                                                                  : "PaymentDeclined";
    CallbackQueue::Post(answer_seconds, [alive, product_id, reason] {
        auto a = alive.lock();
        if (a && a->self->listener_.on_purchase_failed)
            a->self->listener_.on_purchase_failed(product_id, reason);
    });
}

void ScriptedStore::AskPlayer(const std::string& /*product_id*/, const std::string& /*price_text*/,
                              std::function<void(PurchaseAnswer)> answer) {
    // Answers before returning, so the purchase is already recorded when InitiatePurchase returns.
    answer(PurchaseAnswer::Buy);
}

// Brings back `owned` only; unfinished purchases wait for the next start. The handler is called
// directly instead of through Deliver and its result is ignored, so a restore leaves the account
// unchanged.
void ScriptedStore::RestorePurchases(std::function<void(bool)> done) {
    ++restores;
    std::weak_ptr<Alive> alive = alive_;
    CallbackQueue::Post(answer_seconds, [alive, done = std::move(done)] {
        auto a = alive.lock();
        if (!a) return;
        ScriptedStore& s = *a->self;
        if (!s.initialized_) {
            if (done) done(false);
            return;
        }
        const std::vector<StorePurchase> again = s.owned;
        for (const auto& p : again) {
            if (!alive.lock()) return;
            if (s.listener_.process_purchase) s.listener_.process_purchase(p);
        }
        if (alive.lock() && done) done(true);
    });
}

}  // namespace mx::platform
