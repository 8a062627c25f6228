#pragma once
// The coin store's way to the app store: starts the store service with the products of
// "purchasing_config.csv", shows prices, runs one purchase at a time and keeps the
// package being bought in PurchasingData until the store confirms it, then hands it to
// the handler of the purchase. start_purchasing and completed_purchased let the shell
// cover the screen while a purchase runs; completed_purchased is raised at the end of
// every attempt, whatever its outcome. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/SingletonBehaviour.hpp"
#include "platform/StoreService.hpp"
#include "services/PurchasingInfo.hpp"
#include "services/PurchasingItem.hpp"
#include "services/ServiceEvent.hpp"

using PurchasingEevet = ServiceEvent<const std::string&, const PurchasingItem&>;

class PurchasingHelper : public SingletonBehaviour<PurchasingHelper> {
public:
    static constexpr std::string_view TypeName = "PurchasingHelper";
    static constexpr const char* kTableName = "purchasing_config.csv";
    static constexpr const char* kRemoveAds = "purchasing_remove_ads";
    using Handler = std::function<void(const std::string& transaction_id, const PurchasingItem& item)>;

    // Set together once the store has started.
    mx::platform::StoreService* controller = nullptr;
    mx::platform::StoreService* extensions = nullptr;
    ServiceEvent<> start_purchasing;
    ServiceEvent<> completed_purchased;
    PurchasingEevet inner_completed_purchased;  // holds at most one handler
    std::vector<PurchasingInfo> purchasingInfos;

    // Starts the store once, when the device's store services are there.
    void StartInitialized();
    bool IsInitialized() const { return controller && extensions; }
    void StartPurchase(const PurchasingItem& package, Handler handler);
    void AppendPurchasingListener(Handler handler);

    std::string GetLocalizedPrice(std::string_view id) const;
    PurchasingInfo GetPurchasingInfo(std::string_view id) const;
    std::optional<mx::platform::ProductMetadata> GetProductMetadata(std::string_view id) const;
    float GetPrice(std::string_view id) const;
    std::vector<float> GetPrices() const;
    std::string GetCountryCode() const;

    // The table's rows: a header line, then id, store id, price; rows without an id or
    // with fewer than three cells are dropped.
    static std::vector<PurchasingInfo> ParseTable(std::string_view text);
    // The text shown while the store has no price ("ui_loading" of "normal_regions").
    static std::string LoadingText();

    // Store listener.
    bool ProcessPurchase(const mx::platform::StorePurchase& purchase);
    void OnPurchaseFailed(const std::string& product_id, const std::string& reason);
    void OnInitialized();
    void OnInitializeFailed(const std::string& reason, const std::string& message);

private:
    void Unavailable();
    bool started_ = false;
};
