/*
 * Shows the fish on sale as a list and carries a purchase from the tap through confirmation to
 * payment. Opening fills the list and shows the shell counter; each item's button leads to a
 * confirm dialog whose answer either spends the shells or reports that there are too few. One flag
 * holds off further purchases while a dialog is up, and another makes closing happen once. Dialog
 * callbacks reach the store through weak pointers, as either side may be gone by the time an
 * answer comes.
 */
#include "screens/ShellStoreScene.hpp"

#include <memory>
#include <string>

#include "app/GameData.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/FishHelper.hpp"
#include "aquarium/FishThumnail.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MessageFishScene.hpp"
#include "screens/MessageScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/ShellStoreHelper.hpp"

using namespace scenebinding;

namespace {

// Null when the template cannot be found; both callers log that and carry on with the rest of the
// list.
mx::Node* Instantiate(std::string_view name, mx::Node* parent) {
    auto t = LoaderHelper::GetAsset<mx::Template>(name);
    return t ? t->Instantiate(parent) : nullptr;
}

// Null is accepted because callers pass the content of a weak pointer, which is empty once the
// dialog is gone.
void CloseDialog(BaseScene* dialog) {
    if (dialog) MySceneManager::GetDefault()->Close(dialog, &SceneEffects::ScaleFadeOutEffect, {}, {});
}

}  // namespace

void ShellStoreScene::Awake() {
    BaseScene::Awake();
    root = node()->Find("main_canvas/root");
    if (!root) return;
    OnClick(root, "title_root/button_close", [this] { Close(); });
    OnClick(node(), "main_canvas/root/diamond", [this] { OnClickHelp(); });
}

// The callback is stored before the list is built and is called from CloseScreen, though not after
// a purchase.
void ShellStoreScene::StartShellStore(std::function<void()> callback) {
    if (!SystemInfoHelper::system_available) {
        SystemInfoHelper::UpdateBackground(1);
        MyAquariumHelper::UpdateVisable(false);
    }
    callback_ = std::move(callback);
    InitItemList();
    OnShow();
}

void ShellStoreScene::InitItemList() {
    mx::Node* content = root ? root->Find("store_scroll_view/viewport/content") : nullptr;
    if (!content) {
        mx::log::Error("[ShellStore] the store has no item list");
        return;
    }
    mx::Node* shelves = content->Find("geban_list");
    const std::vector<FishConfig> fishes = ShellStoreHelper::GetShellBuyUnlockFishes();
    for (const FishConfig& fish : fishes) {
        mx::Node* item = Instantiate(kItem, content);
        if (!item) {
            mx::log::Errorf("[ShellStore] no {} template; {} is not shown", kItem, fish.string_fish);
            continue;
        }
        // The listener takes its own copy of the fish, since the list it comes from ends with this
        // method.
        if (auto* button = item->GetComponent<mx::Button>())
            button->onClick.AddListener([this, fish] { OnClickBuy(fish); });
        SetText(item, "button_buy/shell_label", std::to_string(fish.shell_buy_price));
        SetActive(item, "fish_loading", true);
        mx::Node* thumbnail = item->Find("fish_thumnail");
        if (!thumbnail) continue;
        // The model arrives later, when the item may already be gone. The loading mark is removed
        // even if the model is null, so a failed load does not leave it showing.
        mx::Weak<mx::Node> weak_item(item);
        StartRoutine(
            FishHelper::CreateFishAsync(this, fish.string_fish, thumbnail, [weak_item](mx::Node* model) {
                if (mx::Node* it = weak_item.Get()) SetActive(it, "fish_loading", false);
                if (model) model->AddComponent<FishThumnail>()->SetStatus(true);
            }));
    }
    if (shelves) {
        // Division rounded up, so a partly filled last row still gets its shelf. If kColumns were
        // 3, 7 fish would give (7 + 2) / 3 = 3 shelves, 6 fish would give 2, and none would give
        // 0.
        const std::size_t rows = (fishes.size() + kColumns - 1) / kColumns;
        for (std::size_t i = 0; i < rows; ++i)
            if (!Instantiate(kShelf, shelves)) mx::log::Warningf("[ShellStore] no {} template", kShelf);
    }
    // Done last, so that the layout takes in all the items and shelves just added.
    mx::LayoutRebuilder::ForceRebuild(content);
}

void ShellStoreScene::SetCounterShown(bool shown) {
    SetActive(root, "diamond", shown);
}

void ShellStoreScene::SetCounterOpacity(float alpha) {
    mx::Node* counter = root ? root->Find("diamond") : nullptr;
    if (!counter) return;
    for (mx::Graphic* g : counter->GetComponentsInChildren<mx::Graphic>(true)) g->SetAlpha(alpha);
}

void ShellStoreScene::OnShow() {
    SetCounterShown(true);
    // Showing the counter and making it opaque are separate steps: the node is active at once and
    // its alpha is set to 1 after the delay.
    DelayDo(0.5, [this] { SetCounterOpacity(1); });
}

// A purchase passes false, so the callback given at opening runs only when the store is closed
// without buying. The guard also keeps the background and the aquarium from being restored twice.
void ShellStoreScene::CloseScreen(bool run_callback) {
    if (closed_) return;
    closed_ = true;
    SetCounterOpacity(0);
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    if (run_callback && callback_) callback_();
    if (!SystemInfoHelper::system_available) {
        MyAquariumHelper::UpdateVisable(true);
        SystemInfoHelper::RevertBackground();
    }
}

void ShellStoreScene::Close() {
    CloseScreen(true);
}

void ShellStoreScene::OnClickBuy(const FishConfig& fish_config) {
    // A second tap while one is asked must not spend twice.
    if (closed_ || confirming_) return;
    // Stays set from the tap until the whole exchange is over, including the "not enough" message.
    // After a successful purchase it is never cleared; closed_ blocks further taps by then.
    confirming_ = true;
    SetCounterShown(false);
    const FishDescribeConfig* text = MyAquariumHelper::GetFishDescribeConfig(fish_config.string_fish);
    // A fish without a description is still offered, with an empty title.
    const std::string title = text ? text->GetTitle() : std::string();
    auto* dialog = MySceneManager::GetDefault()->Popup<MessageFishScene>(
        kConfirm, &SceneEffects::ScaleFadeInEffect, {}, {}, kGray);
    if (!dialog) {
        mx::log::Errorf("[ShellStore] {} cannot be opened; nothing is bought", kConfirm);
        confirming_ = false;
        SetCounterShown(true);
        return;
    }
    mx::Weak<ShellStoreScene> self(this);
    mx::Weak<MessageFishScene> weak_dialog(dialog);
    // Copies of the callback share this flag, so the first answer counts and later ones are
    // ignored, even if both of the dialog's buttons are pressed while it fades out.
    auto answered = std::make_shared<bool>(false);
    dialog->StartMessage(fish_config.string_fish, title,
                         [self, weak_dialog, answered, fish_config](bool sure) {
                             if (*answered) return;
                             *answered = true;
                             CloseDialog(weak_dialog.Get());
                             // The purchase goes ahead only if the store still exists; if it does
                             // not, the dialog closes and nothing is spent.
                             if (ShellStoreScene* store = self.Get()) store->OnAnswer(fish_config, sure);
                         });
}

void ShellStoreScene::OnAnswer(const FishConfig& fish_config, bool sure) {
    if (!sure) {
        confirming_ = false;
        SetCounterShown(true);
        return;
    }
    // Checking the balance and paying are one call: true is treated as paid, and false leads to
    // the message below.
    if (BoosterHelper::UseBooster(BoosterHelper::kShell, fish_config.shell_buy_price)) {
        CloseScreen(false);
        // Pending at once: the spend and the fish reach storage in the same save.
        MyDirtyHelper::CollectFish(fish_config.string_fish, nullptr);
        return;
    }
    // confirming_ is still true here, so no other fish can be tapped while this message is open.
    // It is released by the answer, or at once when the message cannot be shown.
    auto* message = MySceneManager::GetDefault()->Popup<MessageScene>(
        kMessage, &SceneEffects::ScaleFadeInEffect, {}, {}, kGray);
    if (!message) {
        mx::log::Errorf("[ShellStore] {} cannot be opened", kMessage);
        confirming_ = false;
        SetCounterShown(true);
        return;
    }
    mx::Weak<ShellStoreScene> self(this);
    mx::Weak<MessageScene> weak_message(message);
    auto answered = std::make_shared<bool>(false);
    message->StartMessage(Text("shell_not_enough_title"), Text("shell_not_enough_message"), Text("btn_ok"),
                          [self, weak_message, answered](bool) {
                              if (*answered) return;
                              *answered = true;
                              CloseDialog(weak_message.Get());
                              if (ShellStoreScene* store = self.Get()) {
                                  store->confirming_ = false;
                                  store->SetCounterShown(true);
                              }
                          });
}

// Besides the counter's tap, the tutorial calls this once the store has opened. The help screen
// stays up even when the sample fish cannot be shown.
void ShellStoreScene::OnClickHelp() {
    auto* help = MySceneManager::GetDefault()->Popup<BaseScene>(kHelp, {}, {}, {}, 0.9f);
    if (!help) {
        mx::log::Errorf("[ShellStore] {} cannot be opened", kHelp);
        return;
    }
    const std::vector<FishConfig> fishes = ShellStoreHelper::GetShellBuyUnlockFishes();
    // With an empty list there is no valid index to draw, so the help appears without a sample
    // fish.
    if (fishes.empty()) return;
    const FishConfig& fish =
        fishes[static_cast<std::size_t>(mx::Random::Range(0, static_cast<int>(fishes.size())))];
    mx::Node* thumbnail = help->node()->Find("main_canvas/root/tutorial_3/thumbnail");
    if (!thumbnail) return;
    // The routine runs on the help screen, the owner of the thumbnail, and not on the store.
    help->StartRoutine(FishHelper::CreateFishAsync(help, fish.string_fish, thumbnail, [](mx::Node* model) {
        if (model) model->position = {0, 0, 0};
    }));
}
