#pragma once
// A store that tests script: the start succeeds, fails or never answers; each purchase
// is bought, cancelled, fails or never answers; some products can be left out of the
// catalogue; purchases left unconsumed are delivered again at the next start.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/StoreService.hpp"

namespace mx::platform {

class ScriptedStore : public StoreService {
public:
    enum class InitAnswer { Succeeds, Fails, NeverAnswers };
    enum class PurchaseAnswer { Buy, Cancel, Fail, NeverAnswers };

    ScriptedStore();
    ~ScriptedStore() override;

    void Initialize(std::vector<ProductDefinition> products, StoreListener listener) override;
    bool Initialized() const override { return initialized_; }
    std::vector<ProductMetadata> Products() const override;
    void InitiatePurchase(const std::string& product_id) override;

    // Script.
    InitAnswer init_answer = InitAnswer::Succeeds;
    PurchaseAnswer purchase_answer = PurchaseAnswer::Buy;
    double answer_seconds = 0;
    std::set<std::string> missing_products;  // registered, but absent from the catalogue

    // What happened (and, for unconsumed, what the store still holds).
    std::vector<ProductDefinition> registered;
    std::vector<std::string> purchases_started;
    std::vector<StorePurchase> unconsumed;
    int initializations = 0;

    // Formats a US-dollar price as the stand-in stores show it: "$x.xx".
    static std::string PriceText(double price);

protected:
    // After every change of `unconsumed` (the desk store writes it to a file).
    virtual void SaveUnconsumed() {}
    // Called once per purchase that will be delivered (the desk store logs it).
    virtual void OnPurchaseAnswer(const std::string& /*product_id*/, PurchaseAnswer /*answer*/) {}

private:
    struct Alive;
    void Deliver(const StorePurchase& purchase);
    std::shared_ptr<Alive> alive_;
    StoreListener listener_;
    bool initialized_ = false;
    int next_transaction_ = 1;
};

}  // namespace mx::platform
