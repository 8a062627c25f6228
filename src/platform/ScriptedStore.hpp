#pragma once
// A store that tests script: the start succeeds, fails or never answers; each purchase
// is bought, cancelled, fails, never answers or is asked of the player; some products
// can be left out of the catalogue. The account it keeps stands for the phone's store
// account: purchases bought and not finished (delivered again at the next start),
// finished non-consumables (never sold twice; a restore delivers them again with their
// first transaction id) and the number of the next transaction.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/StoreService.hpp"

namespace mx::platform {

class ScriptedStore : public StoreService {
public:
    enum class InitAnswer { Succeeds, Fails, NeverAnswers };
    // Ask: the player answers (AskPlayer; the scripted store answers Buy itself).
    enum class PurchaseAnswer { Buy, Cancel, Fail, NeverAnswers, Ask };

    ScriptedStore();
    ~ScriptedStore() override;

    void Initialize(std::vector<ProductDefinition> products, StoreListener listener) override;
    bool Initialized() const override { return initialized_; }
    std::vector<ProductMetadata> Products() const override;
    void InitiatePurchase(const std::string& product_id) override;
    void RestorePurchases(std::function<void(bool)> done) override;

    // Script.
    InitAnswer init_answer = InitAnswer::Succeeds;
    PurchaseAnswer purchase_answer = PurchaseAnswer::Buy;
    double answer_seconds = 0;
    std::set<std::string> missing_products;  // registered, but absent from the catalogue
    // The game's "finished" never reaches the store (a process killed between its save and
    // its answer): every delivery stays pending.
    bool lose_finish = false;

    // What happened.
    std::vector<ProductDefinition> registered;
    std::vector<std::string> purchases_started;
    int initializations = 0;
    int restores = 0;

    // The account.
    std::vector<StorePurchase> unconsumed;  // bought, not finished
    std::vector<StorePurchase> owned;       // finished non-consumables, first transaction each
    int next_transaction = 1;
    // Takes over another store's account (the same phone in a new process).
    void TakeAccount(const ScriptedStore& other);

    // Formats a US-dollar price as the stand-in stores show it: "$x.xx".
    static std::string PriceText(double price);

protected:
    // After every change of the account (the desk store writes it to a file).
    virtual void SaveAccount() {}
    // Called once per purchase answered (the desk store logs it).
    virtual void OnPurchaseAnswer(const std::string& /*product_id*/, PurchaseAnswer /*answer*/) {}
    // Ask: puts the question to the player, who answers through `answer`, once, with Buy,
    // Cancel or Fail.
    virtual void AskPlayer(const std::string& product_id, const std::string& price_text,
                           std::function<void(PurchaseAnswer)> answer);

private:
    struct Alive;
    void Answer(const std::string& product_id, PurchaseAnswer answer);
    void Deliver(const StorePurchase& purchase);
    const ProductDefinition* Listed(const std::string& product_id) const;
    bool Owns(const std::string& product_id) const;
    std::shared_ptr<Alive> alive_;
    StoreListener listener_;
    bool initialized_ = false;
};

}  // namespace mx::platform
