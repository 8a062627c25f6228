/*
 * Asks the PurchasingHelper for the store's price text and checks first that an instance exists.
 */
#include "services/PurchasingInfo.hpp"

#include "services/PurchasingHelper.hpp"

std::string PurchasingInfo::GetLocalizedPriceString() const {
    if (PurchasingHelper::HasInstance())
        if (auto meta = PurchasingHelper::Get()->GetProductMetadata(id)) return meta->localized_price_string;
    return PurchasingHelper::LoadingText();
}
