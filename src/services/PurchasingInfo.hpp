#pragma once
// One row of the product table "purchasing_config.csv": the product id, the store id
// (kept, not used by the purchase flow), the product type (the ad removal is kept by the
// store account; every coin pack is consumed) and the table's price in US dollars.

#include <string>

class PurchasingInfo {
public:
    std::string id;
    std::string store_id;
    bool consumable = true;
    float localizedPrice = 0;

    // The store's price text for this product, else the "loading" text.
    std::string GetLocalizedPriceString() const;
};
