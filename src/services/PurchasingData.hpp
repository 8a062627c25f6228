#pragma once
// The purchases started and not yet delivered, in the order they were added, saved
// under the preference "PurchasingData" as {"packages": [PurchasingItem...]}. Every
// change goes to storage at once: a purchase paid for must survive a killed process.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/SingletonData.hpp"
#include "services/PurchasingItem.hpp"

class PurchasingData : public SingletonData<PurchasingData> {
public:
    static constexpr std::string_view TypeName = "PurchasingData";

    std::vector<PurchasingItem> packages;

    void PutPackage(const PurchasingItem& item);
    // Takes out the last entry for that store product; nullopt (nothing saved) when none.
    std::optional<PurchasingItem> GetPackage(std::string_view id);
    // Removes the last entry for that store product, if any.
    void Clear(std::string_view id);

private:
    void Save();
};

void to_json(nlohmann::ordered_json& j, const PurchasingData& data);
void from_json(const nlohmann::ordered_json& j, PurchasingData& data);
