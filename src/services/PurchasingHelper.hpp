#pragma once
// The coin store's way to the app store: starts the store service with the products of
// "purchasing_config.csv" (the ad removal a non-consumable, the coin packs consumables),
// shows prices, runs one purchase at a time and keeps the package being bought in
// PurchasingData until the store delivers it. Every delivery, from this purchase, an
// earlier run or a restore, goes to the crediting hook, which pays it and saves the pay
// before the store is told it is finished; what it credited goes to the purchase's
// handler, else to the hook for credits nobody waits for. start_purchasing and
// completed_purchased let the shell cover the screen while a purchase runs;
// completed_purchased is raised at the end of every attempt, whatever its outcome, and at
// the latest kCoverSeconds of real time after its start. Main thread only.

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

// What the crediting made of one delivery.
struct PurchaseCredit {
    // Saved with its pay (or known and paid before): the store may forget it.
    bool finished = false;
    // Paid now: what it gave, as the shipped tables say.
    std::optional<PurchasingItem> credited;
};

class PurchasingHelper : public SingletonBehaviour<PurchasingHelper> {
public:
    static constexpr std::string_view TypeName = "PurchasingHelper";
    static constexpr const char* kTableName = "purchasing_config.csv";
    static constexpr const char* kRemoveAds = "purchasing_remove_ads";
    // A store that stays silent longer leaves the cover to close by itself (real seconds).
    static constexpr double kCoverSeconds = 60;
    using Handler = std::function<void(const std::string& transaction_id, const PurchasingItem& item)>;
    using CreditHook = std::function<PurchaseCredit(const mx::platform::StorePurchase& purchase)>;

    // Set together once the store has started.
    mx::platform::StoreService* controller = nullptr;
    mx::platform::StoreService* extensions = nullptr;
    ServiceEvent<> start_purchasing;
    ServiceEvent<> completed_purchased;
    PurchasingEevet inner_completed_purchased;  // holds at most one handler
    std::vector<PurchasingInfo> purchasingInfos;

    // The crediting of every delivery (the coin store sets it before the store starts);
    // without it a delivery stays with the store.
    static inline CreditHook credit_hook;
    // Shows a credit when no purchase handler is registered.
    static inline Handler unhandled_hook;

    // Starts the store once, when the device's store services are there.
    void StartInitialized();
    bool IsInitialized() const { return controller && extensions; }
    // One purchase at a time: a second while one runs is refused (logged), its handler unused.
    void StartPurchase(const PurchasingItem& package, Handler handler);
    void AppendPurchasingListener(Handler handler);
    // Asks the store for the non-consumables the account owns (they come as deliveries).
    void RestorePurchases();
    // A purchase attempt is under way.
    bool Purchasing() const { return purchasing_; }

    std::string GetLocalizedPrice(std::string_view id) const;
    PurchasingInfo GetPurchasingInfo(std::string_view id) const;
    std::optional<mx::platform::ProductMetadata> GetProductMetadata(std::string_view id) const;
    float GetPrice(std::string_view id) const;
    std::vector<float> GetPrices() const;
    std::string GetCountryCode() const;

    // The table's rows: a header line, then id, store id, price; rows without an id or
    // with fewer than three cells are dropped. The ad removal is the one non-consumable.
    static std::vector<PurchasingInfo> ParseTable(std::string_view text);
    // The text shown while the store has no price ("ui_loading" of "normal_regions").
    static std::string LoadingText();

    // Store listener. ProcessPurchase answers whether the store may forget the purchase.
    bool ProcessPurchase(const mx::platform::StorePurchase& purchase);
    void OnPurchaseFailed(const std::string& product_id, const std::string& reason);
    void OnInitialized();
    void OnInitializeFailed(const std::string& reason, const std::string& message);

private:
    void Unavailable();
    // The attempt is over: the cover may go.
    void EndAttempt();
    bool started_ = false;
    bool restored_ = false;
    bool purchasing_ = false;
    int attempt_ = 0;  // numbers the attempts, so a late time-out leaves a newer one alone
};
