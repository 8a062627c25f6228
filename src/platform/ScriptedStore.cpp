#include "platform/ScriptedStore.hpp"

#include <algorithm>
#include <utility>

#include "engine/Log.hpp"
#include "platform/CallbackQueue.hpp"

namespace mx::platform {

struct ScriptedStore::Alive {
    ScriptedStore* self;
};

ScriptedStore::ScriptedStore() : alive_(std::make_shared<Alive>(Alive{this})) {}
ScriptedStore::~ScriptedStore() = default;

std::string ScriptedStore::PriceText(double price) {
    return fmt::format("${:.2f}", price < 0 ? 0.0 : price);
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
        if (s.init_answer == InitAnswer::Fails) {
            if (s.listener_.on_initialize_failed) s.listener_.on_initialize_failed("NoProductsAvailable", "");
            return;
        }
        s.initialized_ = true;
        if (s.listener_.on_initialized) s.listener_.on_initialized();
        // Purchases the game did not consume last time come again now.
        const std::vector<StorePurchase> again = s.unconsumed;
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

void ScriptedStore::Deliver(const StorePurchase& purchase) {
    const bool consumed = listener_.process_purchase && listener_.process_purchase(purchase);
    if (!consumed) return;
    auto it = std::find(unconsumed.begin(), unconsumed.end(), purchase);
    if (it != unconsumed.end()) {
        unconsumed.erase(it);
        SaveUnconsumed();
    }
}

void ScriptedStore::InitiatePurchase(const std::string& product_id) {
    purchases_started.push_back(product_id);
    const bool listed = initialized_ && std::any_of(registered.begin(), registered.end(), [&](const auto& p) {
                            return p.id == product_id && !missing_products.count(p.id);
                        });
    const PurchaseAnswer answer = purchase_answer;
    if (listed && answer == PurchaseAnswer::NeverAnswers) return;
    OnPurchaseAnswer(product_id, answer);
    std::weak_ptr<Alive> alive = alive_;
    if (listed && answer == PurchaseAnswer::Buy) {
        // The store holds the purchase before it tells the game, as a real one does.
        StorePurchase purchase{product_id, fmt::format("sim-txn-{}", next_transaction_++)};
        unconsumed.push_back(purchase);
        SaveUnconsumed();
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

}  // namespace mx::platform
