#pragma once
// One row of the coin store's table "store_config.csv": the row id, the store product it
// sells, the item template it shows with, whether it is a special offer (any text in the
// cell, a blank too), the sale badge's percent (none at 0), the coins it credits and a
// purchase limit (0: none), read and not used.

#include <string>

class StoreConfig {
public:
    std::string id;
    std::string purchasing_identifier;
    std::string template_name;
    std::string special_offer;
    float sale = 0;
    int coins = 0;
    int limit = 0;

    bool IsSpecialOffer() const { return !special_offer.empty(); }
    // What a purchase of this row gives, as the purchase's package says it.
    std::string Package() const { return "booster_coins=" + std::to_string(coins); }
};
