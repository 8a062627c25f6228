#pragma once
// The coin store: a pop-up of coin packs (special offers first) and, until it is bought,
// the ad removal, all sold through PurchasingHelper. It also credits every delivery of
// the store, in the delivery itself: the content comes from the product id through the
// shipped tables, is paid into the record (a pack as a pending rewards line, the ad
// removal as the record's flag) with the transaction id, and saved before the store is
// told the purchase is finished. A transaction credited before is finished and not paid
// again. A pack then shows in the rewards popup, which pays it on OK; with no purchase
// handler waiting (a delivery after a restart) the hub's queue shows it. Static; main
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/BoosterConfig.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "screens/StoreConfig.hpp"
#include "services/PurchasingHelper.hpp"

class BaseScene;
class DelayBehaviour;
namespace mx {
class Label;
class Node;
}  // namespace mx

class StoreHelper {
public:
    static constexpr std::string_view kTableName = "store_config.csv";
    static constexpr std::string_view kStoreScene = "store_scene.prefab";
    static constexpr std::string_view kRemoveAdsItem = "store_remove_ads.prefab";
    static constexpr std::string_view kClosePath = "main_canvas/root/TitleBg/button_close";
    static constexpr std::string_view kSpecialOffers =
        "main_canvas/root/store_scroll_view/viewport/content/special_offer_layouts";
    static constexpr std::string_view kCoinPacks =
        "main_canvas/root/store_scroll_view/viewport/content/booster_coins_layouts";
    static constexpr float kPopSeconds = 0.25f;
    static constexpr float kPopStep = 0.05f;
    static constexpr float kPricePollSeconds = 0.5f;

    // The rows on sale: those of 7 cells or more with at least 1 coin, the first row of a
    // product id. Read by StartInitialized.
    static inline std::vector<StoreConfig> store_configs;
    // The persistent host "Store Behaviour" the store routine runs on; made on first use.
    static inline mx::Weak<DelayBehaviour> behaviour_scripts;
    // Tests: called between taking the package out and saving the credit (a cut there).
    static inline std::function<void()> before_credit_save;

    // Reads the table (none: only the ad removal is sold, an error line) and becomes the
    // store's crediting. Start-up runs it before the store starts.
    static void StartInitialized();
    static std::vector<StoreConfig> ParseTable(std::string_view text);
    // The row selling that product; null when none.
    static const StoreConfig* GetStoreConfig(std::string_view purchasing_identifier);

    // Opens the coin store (a new visit each time).
    static void ShowStore();
    static mx::Routine StartInt();

    // The label shows the product's price now and, while the store has not started, again
    // every 0.5 s on the label's screen until it has.
    static void BanndingLocalizedPrice(mx::Label* localized_price_label, const std::string& purchasing_id);
    static mx::Routine BanndingLocalizedPriceRunning(PurchasingHelper* purchasing_helper,
                                                     mx::Weak<mx::Label> localized_price_label,
                                                     std::string purchasing_id);

    // The crediting of one delivery (PurchasingHelper's hook).
    static PurchaseCredit CreditPurchase(const mx::platform::StorePurchase& purchase);
    // What the table gives for a product: the ad removal, else its row's package; none for
    // a product the tables do not sell.
    static std::optional<PurchasingItem> TablePackage(std::string_view purchasing_identifier);

    // A new process (tests).
    static void ResetForTests();

private:
    struct Visit;
    static void Buy(const std::shared_ptr<Visit>& visit, const PurchasingItem& package);
    static void Close(const std::shared_ptr<Visit>& visit);
    // Shows what a delivery credited; visit is null when no store visit bought it.
    static void ShowCredit(const std::shared_ptr<Visit>& visit, const PurchasingItem& item);
    // A pack's line credited in this run and not yet in a popup: true (and taken) when the
    // record still has it pending and no open rewards popup holds it.
    static bool TakeUnshown(const BoosterConfig& line);
    static bool PlaceItem(const std::shared_ptr<Visit>& visit, const StoreConfig& row, mx::Node* parent);

    static inline std::vector<BoosterConfig> unshown_;
};
