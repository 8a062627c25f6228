#include "platform/DeskStore.hpp"

#include <nlohmann/json.hpp>

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "platform/DeskSettings.hpp"

namespace mx::platform {

DeskStore::DeskStore(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {
    const nlohmann::json store = DeskSettings::Section(data_dir_, "store");
    const std::string start = DeskSettings::Text(store, "start", "ok");
    init_answer = start == "fails"   ? InitAnswer::Fails
                  : start == "never" ? InitAnswer::NeverAnswers
                                     : InitAnswer::Succeeds;
    const std::string purchase = DeskSettings::Text(store, "purchase", "buy");
    purchase_answer = purchase == "cancel"  ? PurchaseAnswer::Cancel
                      : purchase == "fail"  ? PurchaseAnswer::Fail
                      : purchase == "never" ? PurchaseAnswer::NeverAnswers
                                            : PurchaseAnswer::Buy;
    answer_seconds = DeskSettings::Number(store, "answer_seconds", 0.5);
    if (auto it = store.find("missing_products"); it != store.end() && it->is_array())
        for (const auto& id : *it)
            if (id.is_string()) missing_products.insert(id.get<std::string>());
    LoadUnconsumed();
}

void DeskStore::LoadUnconsumed() {
    const auto file = data_dir_ / kPendingFile;
    std::string text;
    if (!FileHelper::ReadBytes(file, 1 << 20, text)) return;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    auto list = doc.is_object() ? doc.find("pending") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        log::Errorf("[IAP] {} is not a pending-purchase list; left as it is", file.string());
        return;
    }
    for (const auto& p : *list) {
        if (!p.is_object() || !p.value("product_id", nlohmann::json()).is_string() ||
            !p.value("transaction_id", nlohmann::json()).is_string()) {
            log::Warningf("[IAP] {}: a pending purchase without product or transaction id skipped",
                          file.string());
            continue;
        }
        unconsumed.push_back({p["product_id"].get<std::string>(), p["transaction_id"].get<std::string>()});
    }
}

void DeskStore::SaveUnconsumed() {
    nlohmann::ordered_json doc;
    doc["pending"] = nlohmann::ordered_json::array();
    for (const auto& p : unconsumed)
        doc["pending"].push_back({{"product_id", p.product_id}, {"transaction_id", p.transaction_id}});
    if (!FileHelper::WriteFileAtomic(data_dir_ / kPendingFile, doc.dump(2) + "\n"))
        log::Errorf("[IAP] could not write {}", (data_dir_ / kPendingFile).string());
}

void DeskStore::OnPurchaseAnswer(const std::string& product_id, PurchaseAnswer answer) {
    const char* what = answer == PurchaseAnswer::Buy      ? "bought"
                       : answer == PurchaseAnswer::Cancel ? "cancelled"
                       : answer == PurchaseAnswer::Fail   ? "failed"
                                                          : "left unanswered";
    log::Infof("[DeskStore] purchase of \"{}\" {}", product_id, what);
}

}  // namespace mx::platform
