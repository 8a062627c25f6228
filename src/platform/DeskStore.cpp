/*
 * Joins ScriptedStore to two files in the data folder. The constructor first turns the settings
 * into scripted answers, then LoadAccount restores the purchases and the transaction counter into
 * the inherited fields. SaveAccount writes those fields back under the same keys, so the two must
 * change together. When a purchase is to be asked about, AskPlayer puts up the store sheet and
 * translates the button pressed into a scripted answer.
 */
#include "platform/DeskStore.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "platform/DeskSettings.hpp"
#include "platform/DeskStoreSheet.hpp"

namespace mx::platform {

namespace {

// A list of {"product_id", "transaction_id"} objects; malformed entries are skipped (warned).
std::vector<StorePurchase> ReadPurchases(const nlohmann::json& doc, const char* key,
                                         const std::string& file) {
    std::vector<StorePurchase> out;
    auto list = doc.find(key);
    if (list == doc.end()) return out;
    if (!list->is_array()) {
        log::Warningf("[IAP] {}: \"{}\" is not a list; read as empty", file, key);
        return out;
    }
    for (const auto& p : *list) {
        // The object test must come first, since value() throws on anything else. A missing id
        // yields null here, which is no string, so it is skipped like an id of the wrong type.
        if (!p.is_object() || !p.value("product_id", nlohmann::json()).is_string() ||
            !p.value("transaction_id", nlohmann::json()).is_string()) {
            log::Warningf("[IAP] {}: a purchase without product or transaction id skipped", file);
            continue;
        }
        out.push_back({p["product_id"].get<std::string>(), p["transaction_id"].get<std::string>()});
    }
    return out;
}

// Starting from an explicit array makes an empty list come out as [] and not null; LoadAccount
// refuses a file whose "pending" is not an array.
nlohmann::ordered_json WritePurchases(const std::vector<StorePurchase>& list) {
    auto out = nlohmann::ordered_json::array();
    // Each entry is a list of pairs that begin with a string, which the JSON library turns into an
    // object.
    for (const auto& p : list)
        out.push_back({{"product_id", p.product_id}, {"transaction_id", p.transaction_id}});
    return out;
}

}  // namespace

DeskStore::DeskStore(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {
    const nlohmann::json store = DeskSettings::Section(data_dir_, "store");
    const std::string start = DeskSettings::Text(store, "start", "ok");
    // An unknown word counts as "ok" without a warning; only a value that is not a text is
    // reported, by DeskSettings::Text.
    init_answer = start == "fails"   ? InitAnswer::Fails
                  : start == "never" ? InitAnswer::NeverAnswers
                                     : InitAnswer::Succeeds;
    const std::string purchase = DeskSettings::Text(store, "purchase", "ask");
    // Here too an unknown word falls through to the last case, so a misspelt "buy" asks the person
    // and buys nothing by itself.
    purchase_answer = purchase == "buy"      ? PurchaseAnswer::Buy
                      : purchase == "cancel" ? PurchaseAnswer::Cancel
                      : purchase == "fail"   ? PurchaseAnswer::Fail
                      : purchase == "never"  ? PurchaseAnswer::NeverAnswers
                                             : PurchaseAnswer::Ask;
    answer_seconds = DeskSettings::Number(store, "answer_seconds", 0.5);
    if (auto it = store.find("lose_finish"); it != store.end() && it->is_boolean())
        lose_finish = it->get<bool>();
    if (auto it = store.find("missing_products"); it != store.end() && it->is_array())
        for (const auto& id : *it)
            if (id.is_string()) missing_products.insert(id.get<std::string>());
    LoadAccount();
}

// Without a readable file the inherited fields keep their initial values, as for a new account.
void DeskStore::LoadAccount() {
    const auto file = data_dir_ / kPendingFile;
    std::string text;
    if (!FileHelper::ReadBytes(file, 1 << 20, text)) return;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    // "pending" is what marks the file as a store account. "owned" and "next_transaction" may be
    // absent: the first then reads as empty, and the counter is worked out from the lists.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array()) {
        log::Errorf("[IAP] {} is not a store account; left as it is", file.string());
        return;
    }
    unconsumed = ReadPurchases(doc, "pending", file.string());
    owned = ReadPurchases(doc, "owned", file.string());
    // A stored number below 1 is raised to 1. The line after next then lifts the counter above the
    // number of known purchases: with two pending, one owned and a stored 2, it becomes 4.
    if (auto it = doc.find("next_transaction"); it != doc.end() && it->is_number_integer())
        next_transaction = std::max(1, it->get<int>());
    // Ids are never handed out twice, also from an account written before the counter was kept.
    next_transaction = std::max(next_transaction, static_cast<int>(unconsumed.size() + owned.size()) + 1);
}

// Writes the whole account each time, with the keys in the order set here. A failed write is only
// logged, so the state in memory stays ahead of the file until a later save succeeds.
void DeskStore::SaveAccount() {
    nlohmann::ordered_json doc;
    doc["pending"] = WritePurchases(unconsumed);
    doc["owned"] = WritePurchases(owned);
    doc["next_transaction"] = next_transaction;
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

// The answer comes later, from a button or the back key. If the sheet is destroyed before a
// choice, it drops the callback and `answer` is never called.
void DeskStore::AskPlayer(const std::string& product_id, const std::string& price_text,
                          std::function<void(PurchaseAnswer)> answer) {
    DeskStoreSheet::Show(product_id, price_text, [answer = std::move(answer)](DeskStoreSheet::Choice c) {
        answer(c == DeskStoreSheet::Choice::Buy      ? PurchaseAnswer::Buy
               : c == DeskStoreSheet::Choice::Cancel ? PurchaseAnswer::Cancel
                                                     : PurchaseAnswer::Fail);
    });
}

}  // namespace mx::platform
