#include "services/PurchasingHelper.hpp"

#include <algorithm>
#include <exception>

#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"
#include "platform/Services.hpp"
#include "services/GoogleApiHelper.hpp"
#include "services/PurchasingData.hpp"

std::string PurchasingHelper::LoadingText() {
    // Texts arrive with localization; a missing key shows itself.
    return "ui_loading";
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
        rows.push_back(std::move(info));
    }
    return rows;
}

void PurchasingHelper::StartInitialized() {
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
        mx::log::Infof("[IAP] AddProduct({}, {})", info.id, "Consumable");
        products.push_back({info.id, true, info.localizedPrice});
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
    controller = &mx::platform::Services::Store();
    extensions = controller;
    mx::log::Warning("In-app purchases are ready");
}

void PurchasingHelper::OnInitializeFailed(const std::string& reason, const std::string& message) {
    if (message.empty()) {
        mx::log::Warningf("In-app purchases failed to start: {}", reason);
    } else {
        mx::log::Warning("In-app purchases failed to start: " + message);
    }
}

void PurchasingHelper::Unavailable() {
    // The toast of this text comes with the screens; until then the log shows its key.
    mx::log::Info("[IAP] message_purchasing_unavailable");
    completed_purchased.Invoke();
}

void PurchasingHelper::AppendPurchasingListener(Handler handler) {
    inner_completed_purchased.RemoveAllListeners();
    if (handler) inner_completed_purchased.AddListener(std::move(handler));
}

void PurchasingHelper::StartPurchase(const PurchasingItem& package, Handler handler) {
    mx::log::Warning("InnerStartPurchase-----");
    if (!controller || controller->Products().empty()) {
        Unavailable();
        return;
    }
    start_purchasing.Invoke();
    AppendPurchasingListener(std::move(handler));
    mx::Weak<PurchasingHelper> self = this;
    const auto started = DelayDo(1.0, [self, package] {
        PurchasingHelper* h = self.Get();
        if (!h) return;
        if (!h->GetProductMetadata(package.purchasing_identifier)) {
            h->Unavailable();
            return;
        }
        PurchasingData::Get().PutPackage(package);
        h->controller->InitiatePurchase(package.purchasing_identifier);
    });
    // Nothing can run on an inactive helper: the covered screen must not stay covered.
    if (!started) Unavailable();
}

bool PurchasingHelper::ProcessPurchase(const mx::platform::StorePurchase& purchase) {
    completed_purchased.Invoke();
    try {
        if (!inner_completed_purchased.HasListeners()) {
            // Nobody to credit it in this run: the package stays in PurchasingData, not lost.
            mx::log::Warningf("[IAP] {} delivered with no purchase handler; its package stays pending",
                              purchase.product_id);
        } else if (auto item = PurchasingData::Get().GetPackage(purchase.product_id)) {
            inner_completed_purchased.Invoke(purchase.transaction_id, *item);
        } else {
            mx::log::Warningf("[IAP] {} delivered without a pending package; nothing credited",
                              purchase.product_id);
        }
    } catch (const std::exception& e) {
        mx::log::Errorf("[IAP] delivering {} failed: {}", purchase.product_id, e.what());
    }
    return true;
}

void PurchasingHelper::OnPurchaseFailed(const std::string& product_id, const std::string& reason) {
    mx::log::Infof("[IAP] purchase of {} failed: {}", product_id, reason);
    completed_purchased.Invoke();
    PurchasingData::Get().Clear(product_id);
}

std::string PurchasingHelper::GetLocalizedPrice(std::string_view id) const {
    return GetPurchasingInfo(id).GetLocalizedPriceString();
}

PurchasingInfo PurchasingHelper::GetPurchasingInfo(std::string_view id) const {
    for (const auto& info : purchasingInfos)
        if (info.id == id) return info;
    return {};
}

std::optional<mx::platform::ProductMetadata> PurchasingHelper::GetProductMetadata(std::string_view id) const {
    if (!controller || id.empty()) return std::nullopt;
    for (auto& p : controller->Products())
        if (p.id == id) return p;
    return std::nullopt;
}

float PurchasingHelper::GetPrice(std::string_view id) const {
    for (const auto& info : purchasingInfos)
        if (info.id == id) return info.localizedPrice;
    return 0;
}

std::vector<float> PurchasingHelper::GetPrices() const {
    std::vector<float> prices;
    for (const auto& info : purchasingInfos) prices.push_back(info.localizedPrice);
    std::sort(prices.begin(), prices.end());
    prices.erase(std::unique(prices.begin(), prices.end()), prices.end());
    return prices;
}

std::string PurchasingHelper::GetCountryCode() const {
    if (!purchasingInfos.empty())
        if (auto meta = GetProductMetadata(purchasingInfos.front().id)) return meta->iso_currency_code;
    return "Unknow";
}
