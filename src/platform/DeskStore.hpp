#pragma once
// The store at the desk: answers as the "store" section of services.json says
// ("start": "ok" | "fails" | "never", "purchase": "buy" | "cancel" | "fail" | "never",
// "answer_seconds", "missing_products": [ids]), and keeps bought but unconsumed
// purchases in "store_pending.json", so a purchase cut off by a quit comes again.

#include <filesystem>

#include "platform/ScriptedStore.hpp"

namespace mx::platform {

class DeskStore : public ScriptedStore {
public:
    static constexpr const char* kPendingFile = "store_pending.json";
    explicit DeskStore(std::filesystem::path data_dir);

protected:
    void SaveUnconsumed() override;
    void OnPurchaseAnswer(const std::string& product_id, PurchaseAnswer answer) override;

private:
    void LoadUnconsumed();
    std::filesystem::path data_dir_;
};

}  // namespace mx::platform
