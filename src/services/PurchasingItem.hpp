#pragma once
// One purchase on its way: what the caller buys (its own id), the store product of the
// purchase and what it gives, encoded by the caller ("booster_coins={0}" for a coin pack,
// "purchasing_remove_ads" for the ad removal). Saved as {"identifier",
// "purchasing_identifier", "package"} in that order.

#include <string>

#include <nlohmann/json.hpp>

class PurchasingItem {
public:
    std::string identifier;
    std::string purchasing_identifier;
    std::string package;
    bool operator==(const PurchasingItem&) const = default;
};

void to_json(nlohmann::ordered_json& j, const PurchasingItem& item);
// Throws on a member of the wrong kind; absent members read as "".
void from_json(const nlohmann::ordered_json& j, PurchasingItem& item);
