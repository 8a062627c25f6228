/*
 * Runs the coin store, from its table through the purchase to the popup that shows the coins.
 * StartInitialized() loads the table and installs the purchase hooks, and ShowStore() opens the
 * screen through a routine spread over several frames. A purchase has two separate halves:
 * CreditPurchase() records what was bought and saves it, then ShowCredit() presents it. A Visit,
 * shared by the button callbacks of one opening, remembers what lay behind the store and whether
 * something was bought. The list unshown_ links the halves, so that credited coins are presented
 * once.
 */
#include "screens/StoreHelper.hpp"

#include <algorithm>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TableReader.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "events/rewards/MyEarnFreeRewardHelper.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ScrollViewItemCulling.hpp"
#include "framework/StringExtension.hpp"
#include "framework/UICanvas.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "services/MyAdHelper.hpp"
#include "services/PurchasingData.hpp"

using namespace scenebinding;

namespace {

constexpr float kGray = 0.8f;
constexpr const char* kRemoveAds = PurchasingHelper::kRemoveAds;

// The ad removal has no table row, so its product id serves as row id and package text too.
PurchasingItem RemoveAdsPackage() {
    return {kRemoveAds, kRemoveAds, kRemoveAds};
}

// Whether a screen's canvases were drawn, to put back as they were.
struct DrawnState {
    // Held weakly because a screen behind the store may be destroyed while the store is open;
    // RestoreBehind() then skips it.
    mx::Weak<mx::Component> canvas;
    bool enabled = true;
};

void Remember(std::vector<DrawnState>& out, BackgroundCanvas* canvas) {
    if (canvas && canvas->Canvas)
        out.push_back({mx::Weak<mx::Component>(canvas->Canvas), canvas->Canvas->enabled});
}

}  // namespace

// One opening of the store.
struct StoreHelper::Visit {
    // Set by ShowCredit() for coins and ad removal alike; Close() opens the free reward only while
    // it is false.
    bool payment = false;
    bool closed = false;
    mx::Weak<BaseScene> scene;
    mx::Weak<mx::Node> remove_ads_item;
    // What the store covers as the opener left it: the canvases drawn and the aquarium.
    std::vector<DrawnState> drawn;
    bool aquarium_shown = false;

    // Must run before the store is popped up. Afterwards the store itself would be the top scene,
    // so the hub would not be recognised, and its own canvases would be in the list.
    void RememberBehind() {
        MySceneManager* manager = MySceneManager::GetDefault();
        for (BaseScene* s : manager->GetScenes()) {
            if (!s || s->IsPendingDestroy()) continue;
            Remember(drawn, s->GetUICanvas());
            Remember(drawn, s->BackgroundCanvasUI);
        }
        // The hub lies over the live aquarium; any other screen below has hidden it already.
        BaseScene* top = manager->GetTopScene();
        aquarium_shown = dynamic_cast<HomeScene*>(top) != nullptr;
    }
    // Each canvas gets back its remembered value, so one that was already off before the opening
    // stays off.
    void RestoreBehind() const {
        for (const DrawnState& d : drawn)
            if (mx::Component* c = d.canvas.Get()) c->enabled = d.enabled;
        if (aquarium_shown) MyAquariumHelper::UpdateVisable(true);
    }
};

std::vector<StoreConfig> StoreHelper::ParseTable(std::string_view text) {
    std::vector<StoreConfig> rows;
    const mx::TableReader table(text, {mx::EmptyLines::Drop, mx::Trim::None, 1});
    for (std::size_t i = 0; i < table.LineCount(); ++i) {
        const mx::TableRow row = table.Row(i);
        // Cells 0 to 6 are read below, so a shorter row is left out as a whole rather than filled
        // with defaults.
        if (row.CellCount() < 7) {
            mx::log::Errorf("[Store] {}: \"{}\" has fewer than 7 cells; skipped", kTableName, row.Line());
            continue;
        }
        StoreConfig config;
        config.id = std::string(row.RawCell(0));
        config.purchasing_identifier = std::string(row.RawCell(1));
        config.template_name = std::string(row.RawCell(2));
        config.special_offer = std::string(row.RawCell(3));
        config.sale = mx::TableReader::ToFloat(row.RawCell(4));
        config.coins = mx::TableReader::ToInt(row.RawCell(5));
        config.limit = mx::TableReader::ToInt(row.RawCell(6));
        if (config.limit == 0) config.limit = 2147483647;
        if (config.coins < 1) {
            // It would take money for nothing.
            mx::log::Errorf("[Store] {}: {} gives {} coins; not offered", kTableName, config.id,
                            config.coins);
            continue;
        }
        // Purchases are looked up by product, and the first matching row wins. A second row with
        // another coin count would show one amount and credit the other.
        const bool repeated = std::any_of(rows.begin(), rows.end(), [&](const StoreConfig& r) {
            return r.purchasing_identifier == config.purchasing_identifier;
        });
        if (repeated) {
            mx::log::Errorf("[Store] {}: {} sells {} again; only its first row counts", kTableName, config.id,
                            config.purchasing_identifier);
            continue;
        }
        rows.push_back(std::move(config));
    }
    return rows;
}

// Can run again: the old rows are cleared first. The hooks are installed even when the table is
// missing, because the ad removal can still be bought and has to be credited.
void StoreHelper::StartInitialized() {
    store_configs.clear();
    if (auto table = LoaderHelper::GetAsset<mx::TextAsset>(kTableName)) {
        store_configs = ParseTable(table->text);
    } else {
        mx::log::Errorf("[Store] {} is missing; the store sells only the ad removal", kTableName);
    }
    PurchasingHelper::credit_hook = &StoreHelper::CreditPurchase;
    // A purchase no callback is waiting for comes here and is shown without a Visit, through the
    // hub's queue.
    PurchasingHelper::unhandled_hook = [](const std::string&, const PurchasingItem& item) {
        ShowCredit(nullptr, item);
    };
}

// The pointer leads into store_configs and is valid until the rows are loaded or cleared again.
// Null means no row sells the product.
const StoreConfig* StoreHelper::GetStoreConfig(std::string_view purchasing_identifier) {
    for (const StoreConfig& row : store_configs)
        if (row.purchasing_identifier == purchasing_identifier) return &row;
    return nullptr;
}

std::optional<PurchasingItem> StoreHelper::TablePackage(std::string_view purchasing_identifier) {
    if (purchasing_identifier == kRemoveAds) return RemoveAdsPackage();
    if (const StoreConfig* row = GetStoreConfig(purchasing_identifier))
        return PurchasingItem{row->id, row->purchasing_identifier, row->Package()};
    return std::nullopt;
}

// The first value returned tells whether the purchase may be finished with the store; the second
// is the package to present, if there is one. Nothing is changed before the transaction and the
// product have been checked.
PurchaseCredit StoreHelper::CreditPurchase(const mx::platform::StorePurchase& purchase) {
    GameData& data = GameData::Get();
    std::vector<std::string>& known = data.purchasing_transactions;
    const bool remove_ads = purchase.product_id == kRemoveAds;
    const bool seen = std::find(known.begin(), known.end(), purchase.transaction_id) != known.end();
    mx::log::Infof("[IAP] delivered {} ({})", purchase.product_id, purchase.transaction_id);
    // The ad removal passes even when its transaction is known. Setting its flag twice does no
    // harm, and a repeated delivery can thus switch it on again where the flag was lost. Coins
    // would be paid twice.
    if (seen && !remove_ads) {
        // Its finish was lost on the way: paid already.
        mx::log::Warningf("[IAP] {} was credited before; finished without paying again",
                          purchase.transaction_id);
        return {true, std::nullopt};
    }
    std::optional<PurchasingItem> package = TablePackage(purchase.product_id);
    if (!package) {
        mx::log::Errorf("[IAP] {} is not sold by {}; it stays with the store", purchase.product_id,
                        kTableName);
        return {false, std::nullopt};
    }
    // A difference is only logged. The table decides the amount, whatever the package stored at
    // the start of the purchase says.
    if (auto pending = PurchasingData::Get().GetPackage(purchase.product_id);
        pending && pending->package != package->package)
        mx::log::Warningf("[IAP] the pending package of {} said \"{}\"; the table's \"{}\" is credited",
                          purchase.product_id, pending->package, package->package);
    if (remove_ads) {
        data.purchasing_remove_ads = true;
    } else {
        // Cannot be null: TablePackage() has just found a row for this product, the ad removal
        // being handled above.
        const StoreConfig* row = GetStoreConfig(purchase.product_id);
        const BoosterConfig line{BoosterHelper::kCoins, row->coins};
        // Pending until the rewards popup pays it, as every reward a kill must not lose.
        data.reset_boosters.push_back(line);
        // reset_boosters is saved and holds what is still to be paid; unshown_ lives only in
        // memory and marks the lines that ShowCredit() has yet to present.
        unshown_.push_back(line);
    }
    // A known ad removal is not entered again. New ids go to the end, so the cut removes the
    // oldest ones first: one entry over the limit drops exactly the first.
    if (!seen) {
        known.push_back(purchase.transaction_id);
        if (known.size() > GameData::kKeptTransactions)
            known.erase(known.begin(),
                        known.end() - static_cast<std::ptrdiff_t>(GameData::kKeptTransactions));
    }
    if (before_credit_save) before_credit_save();
    // Saved at once rather than at the end of the frame, because true lets the purchase be
    // finished with the store and the credit must be on record before that.
    if (!data.FlushData()) {
        mx::log::Errorf("[IAP] the credit of {} ({}) could not be saved; it stays with the store",
                        purchase.product_id, purchase.transaction_id);
        return {false, package};
    }
    return {true, package};
}

// Tells whether a credited line still needs a popup, and uses up its entry in unshown_ either way.
// Lines are matched by value, so two purchases of the same amount are interchangeable.
bool StoreHelper::TakeUnshown(const BoosterConfig& line) {
    auto mine = std::find(unshown_.begin(), unshown_.end(), line);
    if (mine == unshown_.end()) return false;
    unshown_.erase(mine);
    const GameData& data = GameData::Get();
    auto pending = std::count(data.reset_boosters.begin(), data.reset_boosters.end(), line);
    // Lines already on display in an unconfirmed popup are subtracted. With two equal lines
    // pending and one of them in such a popup, 2 - 1 = 1 and a new popup is due; if the popup
    // shows both, 0 is left and none is opened.
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* popup = dynamic_cast<BoosterGetScene*>(s); popup && !popup->Confirmed())
            pending -= std::count(popup->Lines().begin(), popup->Lines().end(), line);
    return pending > 0;
}

// The visit is null when the purchase was not started in this run or when its store is already
// gone. The ad removal takes effect the same way in both cases, while coins open the popup
// directly only with a visit.
void StoreHelper::ShowCredit(const std::shared_ptr<Visit>& visit, const PurchasingItem& item) {
    if (visit) visit->payment = true;
    if (item.purchasing_identifier == kRemoveAds) {
        // The offer exists only from the second stage of the opening on and may be gone already,
        // hence the weak lookup.
        if (visit)
            if (mx::Node* offer = visit->remove_ads_item.Get()) mx::Destroy(offer);
        MyAdHelper::DestroyBanner();
        return;
    }
    const StoreConfig* row = GetStoreConfig(item.purchasing_identifier);
    if (!row) return;
    const BoosterConfig line{BoosterHelper::kCoins, row->coins};
    if (visit) {
        if (TakeUnshown(line)) MyDirtyHelper::CollectBoosters({line}, {}, nullptr, true);
        return;
    }
    // Nobody bought it in this run: the hub's queue shows it when its turn comes.
    MyStackHelper::AppendStack(
        [line] { return TakeUnshown(line) && MyDirtyHelper::CollectBoosters({line}, {}, nullptr, true); }, 0);
    BaseScene* top = MySceneManager::GetDefault()->GetTopScene();
    // The queue is started right away only if the hub is on top and available; otherwise the entry
    // waits in it.
    if (dynamic_cast<HomeScene*>(top) && top->Available()) MyStackHelper::UpdateStack();
}

void StoreHelper::ShowStore() {
    DelayBehaviour* host = behaviour_scripts.Get();
    // The host node is created on first use and kept for later openings; a new one is made only if
    // it is gone.
    if (!host || host->IsPendingDestroy()) {
        mx::Node* node = mx::Node::Create("Store Behaviour");
        node->persistent = true;
        host = node->AddComponent<DelayBehaviour>();
        behaviour_scripts = host;
    }
    // An opening that is still waiting for its next frame is dropped, so two of them never fill in
    // items side by side.
    host->StopAllRoutines();
    host->StartRoutine(StartInt());
}

// Adds one row's item to its group. On false nothing usable is left behind and the caller simply
// goes on with the next row.
bool StoreHelper::PlaceItem(const std::shared_ptr<Visit>& visit, const StoreConfig& row, mx::Node* parent) {
    auto asset = LoaderHelper::GetAsset<mx::Template>(row.template_name);
    if (!asset) {
        mx::log::Errorf("[Store] no item template {} for {}; not offered", row.template_name, row.id);
        return false;
    }
    mx::Node* item = asset->Instantiate(parent);
    mx::Label* coins = LabelAt(item, "booster_coins/label");
    mx::Button* buy = ButtonAt(item, "button_buy");
    mx::Label* price = LabelAt(item, "button_buy/label");
    if (!coins || !buy || !price) {
        mx::log::Errorf("[Store] {} lacks booster_coins/label, button_buy or its label; {} is not offered",
                        row.template_name, row.id);
        // Switched off before it is destroyed, since PopIn() runs in the same frame and passes
        // over inactive children; the broken item takes no step in the animation.
        item->SetActive(false);
        mx::Destroy(item);
        return false;
    }
    coins->SetText(StringExtension::ToLongString(row.coins));
    if (mx::Node* sale = item->Find("sale_background")) sale->SetActive(row.sale > 0);
    if (mx::Label* sale = LabelAt(item, "sale_background/label"))
        sale->SetText(mx::Formatter::Format(Text("sale_more_message"), row.sale));
    BanndingLocalizedPrice(price, row.purchasing_identifier);
    // Copied into the listener, so that a tap does not depend on the row still being in
    // store_configs.
    const PurchasingItem package{row.id, row.purchasing_identifier, row.Package()};
    buy->onClick.AddListener([visit, package] { Buy(visit, package); });
    return true;
}

// Every child of the group grows in, `delay` for the first and 0.05 s more for each next.
static float PopIn(mx::Node* group, float delay) {
    // A missing group hands the delay on unchanged, so the group after it can start from the same
    // value.
    if (!group) return delay;
    for (std::size_t i = 0; i < group->ChildCount(); ++i) {
        mx::Node* child = group->GetChild(i);
        // Skipped before the delay grows, so hidden children leave no gap in the sequence.
        if (!child->ActiveSelf() || child->IsPendingDestroy()) continue;
        child->scale = {0, 0, 1};
        mx::DOScale(child, 1.f, StoreHelper::kPopSeconds).SetDelay(delay);
        delay += StoreHelper::kPopStep;
    }
    // Three visible children starting at 0 get 0, 0.05 and 0.10 s, and 0.15 is returned as the
    // start for the next group.
    return delay;
}

// Builds the store in stages over three frames: table items first, then the ad removal offer, then
// the animation of the coin packs. The screen can close between the stages, so nodes needed after
// a wait are held weakly.
mx::Routine StoreHelper::StartInt() {
    auto visit = std::make_shared<Visit>();
    // 1.
    visit->RememberBehind();
    auto* scene = MySceneManager::GetDefault()->Popup<BaseScene>(kStoreScene, {}, {}, {}, kGray);
    // Leaves before the background and the aquarium are touched, so a failed opening changes
    // nothing behind it.
    if (!scene) {
        mx::log::Errorf("[Store] {} cannot be opened; no coin store", kStoreScene);
        co_return;
    }
    visit->scene = scene;
    SystemInfoHelper::UpdateBackground(1);
    MyAquariumHelper::UpdateVisable(false);
    // 2.
    mx::Node* root = scene->node();
    OnClick(root, kClosePath, [visit] { Close(visit); });
    mx::Weak<mx::Node> special(root->Find(kSpecialOffers));
    mx::Weak<mx::Node> packs(root->Find(kCoinPacks));
    // 3.
    for (const StoreConfig& row : store_configs) {
        mx::Node* parent = (row.IsSpecialOffer() ? special : packs).Get();
        if (!parent) {
            mx::log::Errorf("[Store] {} has no place for {}; not offered", kStoreScene, row.id);
            continue;
        }
        PlaceItem(visit, row, parent);
    }
    // The layout is brought up to date with the new items before the animation sets their scale to
    // 0.
    if (mx::Node* content = root->Find("main_canvas/root/store_scroll_view/viewport/content"))
        mx::LayoutRebuilder::ForceRebuild(content);
    // 4.
    const float delay = PopIn(special.Get(), 0);
    co_await mx::EndOfFrame();
    // 5.
    if (!GameData::Get().purchasing_remove_ads && special.Get() && visit->scene.Get()) {
        if (auto asset = LoaderHelper::GetAsset<mx::Template>(kRemoveAdsItem)) {
            mx::Node* offer = asset->Instantiate(special.Get());
            offer->AddComponent<ScrollViewItemCulling>();
            visit->remove_ads_item = offer;
            if (mx::Label* price = LabelAt(offer, "button_buy/label"))
                BanndingLocalizedPrice(price, kRemoveAds);
            OnClick(offer, "button_buy", [visit] { Buy(visit, RemoveAdsPackage()); });
        } else {
            mx::log::Errorf("[Store] no {}; the ad removal is not offered", kRemoveAdsItem);
        }
    }
    co_await mx::EndOfFrame();
    // 6.
    PopIn(packs.Get(), delay);
}

// The callback holds the visit weakly. If the store closes before the delivery and its buttons are
// gone, lock() gives null and ShowCredit() uses the hub's queue.
void StoreHelper::Buy(const std::shared_ptr<Visit>& visit, const PurchasingItem& package) {
    std::weak_ptr<Visit> weak = visit;
    PurchasingHelper::Get()->StartPurchase(package, [weak](const std::string&, const PurchasingItem& item) {
        // The delivered package decides, whichever button started the purchase.
        ShowCredit(weak.lock(), item);
    });
}

// The flag makes a second tap harmless; without it the canvases would be restored and the free
// reward opened twice. What lay behind is restored before the free reward is opened, so that
// restoring does not act on top of it.
void StoreHelper::Close(const std::shared_ptr<Visit>& visit) {
    if (visit->closed) return;
    visit->closed = true;
    if (BaseScene* scene = visit->scene.Get()) MySceneManager::GetDefault()->Close(scene);
    visit->RestoreBehind();
    if (!visit->payment) MyEarnFreeRewardHelper::OpenEarnFreeReward();
}

// Writes the price known now, then starts a routine on the label's own screen that writes it again
// once purchasing is initialized. With no active screen above the label, the first text stays.
void StoreHelper::BanndingLocalizedPrice(mx::Label* localized_price_label, const std::string& purchasing_id) {
    if (!localized_price_label) return;
    PurchasingHelper* purchasing = PurchasingHelper::Get();
    localized_price_label->SetText(purchasing->GetLocalizedPrice(purchasing_id));
    BaseScene* screen = localized_price_label->node()->GetComponentInParent<BaseScene>();
    if (screen && screen->IsActiveAndEnabled())
        screen->StartRoutine(BanndingLocalizedPriceRunning(purchasing, localized_price_label, purchasing_id));
}

// Checks every kPricePollSeconds until purchasing is ready, writes the price once and ends. Helper
// and label are held weakly because either can be destroyed between two checks; a lost helper ends
// the routine, a lost label only skips the text.
mx::Routine StoreHelper::BanndingLocalizedPriceRunning(PurchasingHelper* purchasing_helper,
                                                       mx::Weak<mx::Label> localized_price_label,
                                                       std::string purchasing_id) {
    mx::Weak<PurchasingHelper> helper(purchasing_helper);
    const mx::WaitSeconds poll(kPricePollSeconds);
    for (;;) {
        PurchasingHelper* h = helper.Get();
        if (!h) co_return;
        if (h->IsInitialized()) {
            if (mx::Label* label = localized_price_label.Get())
                label->SetText(h->GetLocalizedPrice(purchasing_id));
            co_return;
        }
        co_await poll;
    }
}

// Clears the rows, the unshown lines and the hooks; the hooks are back only after
// StartInitialized() runs again.
void StoreHelper::ResetForTests() {
    store_configs.clear();
    unshown_.clear();
    before_credit_save = nullptr;
    PurchasingHelper::credit_hook = nullptr;
    PurchasingHelper::unhandled_hook = nullptr;
}
