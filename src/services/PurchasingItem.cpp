/*
 * Converts a purchase record to and from JSON. Reading is lenient about absent or null members and
 * strict about kinds, so a damaged record throws instead of loading with wrong values.
 */
#include "services/PurchasingItem.hpp"

namespace {

std::string Member(const nlohmann::ordered_json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    return it->get<std::string>();  // throws on another kind: the record is set aside whole
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const PurchasingItem& item) {
    j = nlohmann::ordered_json::object();
    j["identifier"] = item.identifier;
    j["purchasing_identifier"] = item.purchasing_identifier;
    j["package"] = item.package;
}

void from_json(const nlohmann::ordered_json& j, PurchasingItem& item) {
    if (!j.is_object())
        throw nlohmann::json::type_error::create(302, "a purchasing item must be an object", &j);
    // Each member is assigned even when absent, so reading into a used item leaves none of its old
    // texts behind.
    item.identifier = Member(j, "identifier");
    item.purchasing_identifier = Member(j, "purchasing_identifier");
    item.package = Member(j, "package");
}
