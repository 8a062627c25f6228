#pragma once
// The store at the desk: answers as the "store" section of services.json says
// ("start": "ok" | "fails" | "never", "purchase": "ask" | "buy" | "cancel" | "fail" |
// "never", "answer_seconds", "missing_products": [ids], "lose_finish": bool). "ask", the
// default, puts each purchase to the person at the desk on the store sheet. The store
// account lives in "store_pending.json": purchases bought and not finished (they come
// again after a quit), the non-consumables owned, and the next transaction number. It is
// the phone's store account, not the game's: a new install deletes the preference store
// and keeps this file.

#include <filesystem>

#include "platform/ScriptedStore.hpp"

namespace mx::platform {

class DeskStore : public ScriptedStore {
public:
    static constexpr const char* kPendingFile = "store_pending.json";
    explicit DeskStore(std::filesystem::path data_dir);

protected:
    void SaveAccount() override;
    void OnPurchaseAnswer(const std::string& product_id, PurchaseAnswer answer) override;
    void AskPlayer(const std::string& product_id, const std::string& price_text,
                   std::function<void(PurchaseAnswer)> answer) override;

private:
    void LoadAccount();
    std::filesystem::path data_dir_;
};

}  // namespace mx::platform
