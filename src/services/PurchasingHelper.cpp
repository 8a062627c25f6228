/*
 * Runs purchases between the game and the platform's store service. StartInitialized reads the
 * product table and registers a listener; OnInitialized then sets controller, which the metadata
 * lookups and purchases depend on. StartPurchase opens an attempt, saves the package in
 * PurchasingData and asks the store, whose answer arrives in ProcessPurchase or OnPurchaseFailed.
 * Each way out of an attempt passes through EndAttempt, which clears purchasing_ and raises
 * completed_purchased. Callbacks hold the helper weakly, because they may run after it is gone.
 */
#include "services/PurchasingHelper.hpp"

#include <algorithm>
#include <exception>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "platform/Services.hpp"
#include "services/GoogleApiHelper.hpp"
#include "services/PurchasingData.hpp"

namespace {

constexpr std::string_view kTexts = "normal_regions";

}  // namespace

std::string PurchasingHelper::LoadingText() {
    return LocalizationHelper::GetText(kTexts, "ui_loading");
}

std::vector<PurchasingInfo> PurchasingHelper::ParseTable(std::string_view text) {
    std::vector<PurchasingInfo> rows;
    const mx::TableReader table(text, {mx::EmptyLines::Count, mx::Trim::None, 1, "purchasing table"});
    for (std::size_t i = 0; i < table.LineCount(); ++i) {
        const mx::TableRow row = table.Row(i);
        if (row.Empty()) continue;
        if (row.CellCount() < 3) {
            mx::log::Warningf("[IAP] {} line {}: fewer than three cells; skipped", kTableName, i + 2);
            continue;
        }
        PurchasingInfo info;
        info.id = std::string(row.RawCell(0));
        if (info.id.empty()) continue;
        info.store_id = std::string(row.RawCell(1));
        info.localizedPrice = mx::TableReader::ToFloat(row.TrimmedCell(2));
        // The store account keeps the ad removal, so a new install can restore it.
        info.consumable = info.id != kRemoveAds;
        rows.push_back(std::move(info));
    }
    return rows;
}

void PurchasingHelper::StartInitialized() {
    // started_ is set only once the services are there, so a call that came too early can be
    // repeated. From then on nothing is retried, not even a table that was missing.
    if (!GoogleApiHelper::IsPlayServicesAvailable() || started_) return;
    started_ = true;
    purchasingInfos.clear();
    if (auto table = LoaderHelper::GetAsset<mx::TextAsset>(kTableName)) {
        purchasingInfos = ParseTable(table->text);
    } else {
        mx::log::Errorf("[IAP] {} is missing; the store starts without products", kTableName);
    }
    std::vector<mx::platform::ProductDefinition> products;
    for (const auto& info : purchasingInfos) {
        mx::log::Infof("[IAP] AddProduct({}, {})", info.id, info.consumable ? "Consumable" : "NonConsumable");
        products.push_back({info.id, info.consumable, info.localizedPrice});
    }
    mx::Weak<PurchasingHelper> self = this;
    mx::platform::StoreListener listener;
    listener.on_initialized = [self] {
        if (auto* h = self.Get()) h->OnInitialized();
    };
    listener.on_initialize_failed = [self](const std::string& reason, const std::string& message) {
        if (auto* h = self.Get()) h->OnInitializeFailed(reason, message);
    };
    // Without the helper a delivery stays with the store, to come again at the next start.
    listener.process_purchase = [self](const mx::platform::StorePurchase& p) {
        auto* h = self.Get();
        return h && h->ProcessPurchase(p);
    };
    listener.on_purchase_failed = [self](const std::string& id, const std::string& reason) {
        if (auto* h = self.Get()) h->OnPurchaseFailed(id, reason);
    };
    mx::platform::Services::Store().Initialize(std::move(products), std::move(listener));
}

void PurchasingHelper::OnInitialized() {
    // Until this point controller is null: GetProductMetadata finds nothing, StartPurchase reports
    // the store as unavailable and RestorePurchases returns at once.
    controller = &mx::platform::Services::Store();
    extensions = controller;
    mx::log::Warning("In-app purchases are ready");
    // A new install on an account that bought the ad removal gets it back, once a run.
    if (!restored_ && !GameData::Get().purchasing_remove_ads) RestorePurchases();
}

void PurchasingHelper::OnInitializeFailed(const std::string& reason, const std::string& message) {
    if (message.empty()) {
        mx::log::Warningf("In-app purchases failed to start: {}", reason);
    } else {
        mx::log::Warning("In-app purchases failed to start: " + message);
    }
}

void PurchasingHelper::RestorePurchases() {
    if (!controller) return;
    // Marks the request, not its success, and only OnInitialized looks at it. A duplicate purchase
    // may therefore ask for another restore in the same run.
    restored_ = true;
    controller->RestorePurchases([](bool done) {
        if (done)
            mx::log::Info("[IAP] purchases restored");
        else
            mx::log::Warning("[IAP] the store could not restore purchases");
    });
}

void PurchasingHelper::EndAttempt() {
    // Lowered before the event, so a listener that asks Purchasing() sees the attempt as over and
    // may start the next one.
    purchasing_ = false;
    completed_purchased.Invoke();
}

void PurchasingHelper::Unavailable() {
    mx::log::Info("[IAP] message_purchasing_unavailable");
    MemoryStringExtensions::showAsToast(
        LocalizationHelper::GetText(kTexts, "message_purchasing_unavailable"));
    EndAttempt();
}

void PurchasingHelper::AppendPurchasingListener(Handler handler) {
    // The old handler goes even when the new one is empty. A later credit then reaches
    // unhandled_hook instead of a screen that asked for an earlier purchase.
    inner_completed_purchased.RemoveAllListeners();
    if (handler) inner_completed_purchased.AddListener(std::move(handler));
}

void PurchasingHelper::StartPurchase(const PurchasingItem& package, Handler handler) {
    mx::log::Warning("InnerStartPurchase-----");
    if (purchasing_) {
        // A second tap in the same moment must not charge twice.
        mx::log::Warningf("[IAP] a purchase is under way; {} is refused", package.purchasing_identifier);
        return;
    }
    purchasing_ = true;
    // This exit comes before start_purchasing is raised and before the handler is registered, yet
    // Unavailable still raises completed_purchased. Listeners must accept an end without a start.
    if (!controller || controller->Products().empty()) {
        Unavailable();
        return;
    }
    // Numbers this attempt for the time-out below. If attempt 3 ends early and attempt 4 begins,
    // the timer of 3 finds attempt_ at 4 and leaves the new purchase alone.
    const int attempt = ++attempt_;
    start_purchasing.Invoke();
    AppendPurchasingListener(std::move(handler));
    mx::Weak<PurchasingHelper> self = this;
    const auto started = DelayDo(1.0, [self, package] {
        PurchasingHelper* h = self.Get();
        if (!h) return;
        // A package the store does not list ends the attempt before anything is saved. A found one
        // also proves that controller is set, which InitiatePurchase relies on.
        if (!h->GetProductMetadata(package.purchasing_identifier)) {
            h->Unavailable();
            return;
        }
        // Saved before the store is asked, so the record of what was being bought exists even if
        // the process ends while the store's own screen is open.
        PurchasingData::Get().PutPackage(package);
        h->controller->InitiatePurchase(package.purchasing_identifier);
    });
    // Nothing can run on an inactive helper: the covered screen must not stay covered.
    if (!started) {
        Unavailable();
        return;
    }
    // The timer is not cancelled when the purchase ends; it runs out and finds purchasing_ down or
    // a newer attempt number. It counts real seconds, so a changed game time scale does not
    // stretch it.
    DelayDo(mx::WaitRealSeconds(kCoverSeconds), [self, attempt, package] {
        PurchasingHelper* h = self.Get();
        if (!h || !h->purchasing_ || h->attempt_ != attempt) return;
        // The store may still answer; its delivery is credited whenever it comes.
        mx::log::Errorf("[IAP] the store has not answered the purchase of {} in {} s; the cover closes",
                        package.purchasing_identifier, kCoverSeconds);
        h->EndAttempt();
    });
}

bool PurchasingHelper::ProcessPurchase(const mx::platform::StorePurchase& purchase) {
    // Done before the crediting, so that the paths below that return false, for a missing or a
    // throwing hook, also release the cover.
    EndAttempt();
    if (!credit_hook) {
        mx::log::Errorf("[IAP] {} ({}) delivered with nothing to credit it; it stays with the store",
                        purchase.product_id, purchase.transaction_id);
        return false;
    }
    PurchaseCredit credit;
    try {
        credit = credit_hook(purchase);
    } catch (const std::exception& e) {
        mx::log::Errorf("[IAP] crediting {} ({}) failed: {}; it stays with the store", purchase.product_id,
                        purchase.transaction_id, e.what());
        return false;
    }
    // The two answers are independent. A delivery that was paid before has finished set and
    // credited empty: nothing is shown, but the store is still told that it may forget the
    // purchase.
    if (credit.credited) {
        try {
            if (inner_completed_purchased.HasListeners()) {
                inner_completed_purchased.Invoke(purchase.transaction_id, *credit.credited);
            } else if (unhandled_hook) {
                unhandled_hook(purchase.transaction_id, *credit.credited);
            }
        } catch (const std::exception& e) {
            // Paid and saved already: only the showing is lost.
            mx::log::Errorf("[IAP] showing {} failed: {}", purchase.product_id, e.what());
        }
    }
    return credit.finished;
}

void PurchasingHelper::OnPurchaseFailed(const std::string& product_id, const std::string& reason) {
    mx::log::Infof("[IAP] purchase of {} failed: {}", product_id, reason);
    EndAttempt();
    // Clear takes the newest entry for the product, which is the one StartPurchase has just added;
    // older entries for the same product stay.
    PurchasingData::Get().Clear(product_id);
    // The account has it already: a restore delivers it again.
    if (reason == "DuplicateTransaction") RestorePurchases();
}

std::string PurchasingHelper::GetLocalizedPrice(std::string_view id) const {
    return GetPurchasingInfo(id).GetLocalizedPriceString();
}

PurchasingInfo PurchasingHelper::GetPurchasingInfo(std::string_view id) const {
    for (const auto& info : purchasingInfos)
        if (info.id == id) return info;
    // An unknown id gives a default row with an empty id. GetLocalizedPrice on it ends in the
    // loading text, because GetProductMetadata refuses an empty id.
    return {};
}

std::optional<mx::platform::ProductMetadata> PurchasingHelper::GetProductMetadata(std::string_view id) const {
    if (!controller || id.empty()) return std::nullopt;
    for (auto& p : controller->Products())
        if (p.id == id) return p;
    return std::nullopt;
}

// Gives the table's price, not the store's, so it works before the store is ready; 0 means that
// the id is not in the table.
float PurchasingHelper::GetPrice(std::string_view id) const {
    for (const auto& info : purchasingInfos)
        if (info.id == id) return info.localizedPrice;
    return 0;
}

std::vector<float> PurchasingHelper::GetPrices() const {
    std::vector<float> prices;
    for (const auto& info : purchasingInfos) prices.push_back(info.localizedPrice);
    // unique removes only neighbours that are equal, so the sort must come first: 4.99, 0.99, 4.99
    // becomes 0.99, 4.99, 4.99 and then 0.99, 4.99.
    std::sort(prices.begin(), prices.end());
    prices.erase(std::unique(prices.begin(), prices.end()), prices.end());
    return prices;
}

// Answers with the store's currency code for the first product of the table. The fallback text
// comes back when the table is empty or the store does not list that product, and so also before
// the store is ready.
std::string PurchasingHelper::GetCountryCode() const {
    if (!purchasingInfos.empty())
        if (auto meta = GetProductMetadata(purchasingInfos.front().id)) return meta->iso_currency_code;
    return "Unknow";
}
