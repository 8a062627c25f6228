/*
 * Keeps the list of pending purchases and its JSON form. Each method that changes the list ends in
 * Save, which first hands the data to the preference store and then makes that store write itself
 * out. Lookups run from the newest entry back, so repeated purchases of one product are taken out
 * last in, first out.
 */
#include "services/PurchasingData.hpp"

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"

void to_json(nlohmann::ordered_json& j, const PurchasingData& data) {
    j = nlohmann::ordered_json::object();
    j["packages"] = nlohmann::ordered_json::array();
    for (const auto& p : data.packages) j["packages"].push_back(p);
}

void from_json(const nlohmann::ordered_json& j, PurchasingData& data) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "PurchasingData must be an object", &j);
    data.packages.clear();
    auto it = j.find("packages");
    // A missing or null list counts as no purchases; another kind throws, as does an item that
    // cannot be read.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw nlohmann::json::type_error::create(302, "packages must be a list", &*it);
    for (const auto& p : *it) data.packages.push_back(p.get<PurchasingItem>());
}

void PurchasingData::Save() {
    FlushData();
    // FlushData only reaches the store's memory; a pending purchase must reach storage now.
    mx::PreferenceStore* prefs = mx::PreferenceStore::Current();
    if (!prefs || !prefs->Save())
        mx::log::Error("[IAP] the pending purchases could not be written to storage");
}

void PurchasingData::PutPackage(const PurchasingItem& item) {
    packages.push_back(item);
    Save();
}

std::optional<PurchasingItem> PurchasingData::GetPackage(std::string_view id) {
    for (auto it = packages.rbegin(); it != packages.rend(); ++it) {
        if (it->purchasing_identifier != id) continue;
        PurchasingItem item = *it;
        // base() of a reverse iterator points one element further on, so it is advanced first.
        // With [A, B, A] and id A, it.base() is the end and next(it).base() is index 2, the last
        // A.
        packages.erase(std::next(it).base());
        Save();
        return item;
    }
    return std::nullopt;
}

void PurchasingData::Clear(std::string_view id) {
    for (auto it = packages.rbegin(); it != packages.rend(); ++it) {
        if (it->purchasing_identifier != id) continue;
        packages.erase(std::next(it).base());
        Save();
        return;
    }
}
