#pragma once
// The app store's purchase service as the game sees it: it starts with a list of
// products and a listener, then offers the catalogue with localized prices and runs
// purchases. A purchase the listener did not take as finished is kept by the store
// and delivered again after the next start. A finished non-consumable stays with the
// store account: it is not sold again, and a restore delivers it again with its first
// transaction id. Listener calls come on the main thread.

#include <functional>
#include <string>
#include <vector>

namespace mx::platform {

struct ProductDefinition {
    std::string id;
    bool consumable = true;
    float price = 0;  // what the stand-in stores charge in US dollars
};

struct ProductMetadata {
    std::string id;
    std::string localized_price_string;  // "$0.99"
    std::string iso_currency_code;       // "USD"
    double localized_price = 0;
};

struct StorePurchase {
    std::string product_id;
    std::string transaction_id;
    bool operator==(const StorePurchase&) const = default;
};

struct StoreListener {
    std::function<void()> on_initialized;
    std::function<void(const std::string& reason, const std::string& message)> on_initialize_failed;
    // True: the purchase is finished (a consumable is forgotten, a non-consumable kept by
    // the account); false: it stays pending.
    std::function<bool(const StorePurchase&)> process_purchase;
    std::function<void(const std::string& product_id, const std::string& reason)> on_purchase_failed;
};

class StoreService {
public:
    virtual ~StoreService() = default;
    virtual void Initialize(std::vector<ProductDefinition> products, StoreListener listener) = 0;
    virtual bool Initialized() const = 0;
    // The catalogue once started (empty before).
    virtual std::vector<ProductMetadata> Products() const = 0;
    virtual void InitiatePurchase(const std::string& product_id) = 0;
    // Delivers every non-consumable the account owns again; done(false) when it cannot.
    virtual void RestorePurchases(std::function<void(bool)> done) = 0;
};

}  // namespace mx::platform
