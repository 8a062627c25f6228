/*
 * Builds the list of aquariums in a routine that runs across several frames, while each item
 * fetches its pictures in a routine of its own. Taps on the items lead to closing the screen,
 * switching aquarium, or a tips popup or toast that leaves the screen open. Because nodes can be
 * destroyed while a routine waits, the list and its items are held weakly and looked up again
 * after a wait. The closed_ flag is shared by closing and switching: whichever comes first wins
 * and the other then does nothing.
 */
#include "aquarium/AquariumsScene.hpp"

#include <algorithm>
#include <memory>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/AquariumScreens.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIProgress.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

namespace {

// Null when the item, the path or the image component is missing, so callers need one check.
mx::Image* ImageAt(mx::Node* item, std::string_view path) {
    mx::Node* n = item ? item->Find(path) : nullptr;
    return n ? n->GetComponent<mx::Image>() : nullptr;
}

// A missing sprite hides the image instead of leaving the template's own picture in place; a later
// call that finds its sprite shows it again.
void SetSprite(mx::Node* item, std::string_view path, std::string_view sprite_name) {
    mx::Image* image = ImageAt(item, path);
    if (!image) return;
    auto sprite = LoaderHelper::GetAsset<mx::Sprite>(sprite_name);
    if (!sprite) {
        mx::log::Warningf("[Aquarium] no sprite {}; {} is hidden", sprite_name, path);
        image->enabled = false;
        return;
    }
    image->SetSprite(sprite);
    image->enabled = true;
}

// Toasts of this screen: the key's text, nothing for a key the table lacks.
void ToastKey(std::string_view key) {
    // The lookup may hand back the key itself, which counts as no text just like an empty string,
    // so the player does not see a raw key.
    const std::string text = LocalizationHelper::GetText(LocalizationHelper::kDefaultRegion, key);
    if (text.empty() || text == key) {
        mx::log::Warningf("[Aquarium] no text {}; no toast", key);
        return;
    }
    MemoryStringExtensions::showAsToast(text);
}

}  // namespace

std::string AquariumsScene::UnlockMessage(const AquariumConfig& aquarium_config) {
    return mx::Formatter::Format(Text("unlock_at_level"), aquarium_config.unlock_level);
}

// The view is fitted first so that the list is built and centred in its final area. The close
// button is wired even when the list node is missing, so the player can still leave.
void AquariumsScene::StartAquariums(const std::string& string_aquarium, std::function<void()> callback) {
    string_aquarium_ = string_aquarium;
    callback_ = std::move(callback);
    // 1.
    AquariumScreens::FitBelowNotch(node()->Find(kViewPath));
    // 2.
    if (mx::Node* background = node()->Find("main_canvas/root/background"))
        StartRoutine(MyAquariumHelper::UpdateBackgroundSmall(string_aquarium, background));
    // 3.
    UpdateLevelProgress();
    // 4.
    if (mx::Node* list = node()->Find(kListPath))
        StartRoutine(InstantiateAquariumView(string_aquarium, list, MyAquariumHelper::GetAquariumConfigs()));
    else
        mx::log::Errorf("[Aquarium] {} has no list; no aquarium to choose", kTemplate);
    // 5.
    OnClick(node(), "main_canvas/root/default_layouts/close_button", [this] { Close(); });
}

void AquariumsScene::UpdateLevelProgress() {
    const GameData& data = GameData::Get();
    mx::Node* panel = node()->Find("main_canvas/root/default_layouts/level_panel");
    if (!panel) return;
    // A band of 0 or less would divide: the bar stays empty.
    const float fill = HomeScene::LevelFill(data.total_experience, MyExperienceHelper::LevelExperience(data.player_level));
    // Stays null when the panel has no progress bar; the two labels are still filled in.
    UIProgress* progress = nullptr;
    if (TransformExtension::FindType(panel, "progress", progress)) progress->SetProgress(fill);
    SetText(panel, "progress/title", mx::Formatter::Format("{0}", data.total_experience));
    // player_level counts from 0 and is shown from 1: a stored 4 reads as 5.
    SetText(panel, "level_icon/level_label", std::to_string(data.player_level + 1));
}

// The id and the configs are taken by value because the routine outlives the call that starts it;
// references to the caller's temporaries would dangle after the first wait.
mx::Routine AquariumsScene::InstantiateAquariumView(std::string string_aquarium, mx::Node* list,
                                                    std::vector<AquariumConfig> configs) {
    mx::Weak<mx::Node> weak_list(list);
    // 1.
    auto current_model = LoaderHelper::GetAsset<mx::Template>(kCurrentItem);
    auto item_model = LoaderHelper::GetAsset<mx::Template>(kItem);
    // Whatever the content node already holds is removed first, so the list has just the items
    // made here.
    TransformExtension::DestroyChild(list);
    // The same count from 1 as on the level label, so it can be compared directly with
    // unlock_level.
    const int level = GameData::Get().player_level + 1;
    aquarium_thumbnail_items.clear();
    mx::Weak<mx::Node> current_item;
    // 2.
    for (const AquariumConfig& config : configs) {
        // Looked up again on each round, since a locked item further down waits for a bundle and
        // the list may be gone by then.
        mx::Node* into = weak_list.Get();
        if (!into) co_return;
        const bool current = config.string_aquarium == string_aquarium;
        const auto& model = current ? current_model : item_model;
        if (!model) {
            mx::log::Errorf("[Aquarium] {} is missing; {} is not listed", current ? kCurrentItem : kItem,
                            config.string_aquarium);
            // Only the aquariums that use the missing template are skipped; those using the other
            // one are still listed.
            continue;
        }
        mx::Node* item = model->Instantiate(into);
        // Starts at no size so that it stays unseen until the pop-in below scales it up to 1, once
        // all the items exist.
        item->scale = {0, 0, 1};
        // The name is the key by which GetAquariumTransfromByName finds the item.
        item->name = config.string_aquarium;
        StartRoutine(UpdateAquariumThumbnail(config.string_aquarium, item));
        aquarium_thumbnail_items.emplace_back(item);
        if (current) current_item = item;
        mx::Weak<mx::Node> weak_item(item);
        mx::Button* button = item->GetComponent<mx::Button>();
        // With unlock_level 5, a stored player_level of 3 gives level 4 and a locked item; a
        // stored 4 gives 5 and an open one.
        if (level < config.unlock_level) {
            for (std::string_view part : {"background", "Image", "lock"})
                TransformExtension::SetGrayTransform(item->Find(part), kGrayMaterial);
            SetSprite(item, "front", kLockedFrame);
            {
                // Kept in a named local within its own block, so the routine object lives through
                // the wait and is released right after it.
                mx::Routine common = AssetbundleHelper::LoadingBundle("common.assetbundle");
                co_await common;
            }
            // The item may have been destroyed during the wait, so the raw pointer from before it
            // is not used again. If it is gone the whole build ends, without the remaining items
            // or the pop-in.
            mx::Node* it = weak_item.Get();
            if (!it) co_return;
            TransformExtension::SetGrayTransform(it->Find("title_label"), kGrayMaterial);
            SetText(it, "title_label", config.multi_language());
            SetActive(it, "lock_label", true);
            if (mx::Node* lock_label = it->Find("lock_label"))
                if (auto* own = lock_label->GetComponent<mx::Label>()) own->SetText(UnlockMessage(config));
            SetText(it, "lock_label/level_icon/level_label", mx::Formatter::Format("{0}", config.unlock_level));
            SetActive(it, "lock", true);
            // The config is captured by copy because the vector ends with this routine while the
            // button lives on. The button pointer was read before the wait and is valid here
            // because the item was just found alive.
            if (button) button->onClick.AddListener([this, config] { OpenTips(config); });
        } else {
            SetSprite(item, "front", kOpenFrame);
            SetText(item, "title_label", config.multi_language());
            SetActive(item, "lock", false);
            SetActive(item, "lock_label", false);
            if (button) button->onClick.AddListener([this, config] { Choose(config); });
        }
    }
    // 3.
    mx::Node* into = weak_list.Get();
    // The last locked item may have waited, so the list is checked once more before the closing
    // entry is added.
    if (!into) co_return;
    if (auto soon = LoaderHelper::GetAsset<mx::Template>(kComingSoonItem)) {
        mx::Node* item = soon->Instantiate(into);
        item->scale = {0, 0, 1};
        if (auto* button = item->GetComponent<mx::Button>()) button->onClick.AddListener([this] { OnComingSoon(); });
    } else {
        mx::log::Warningf("[Aquarium] {} is missing; the list ends without it", kComingSoonItem);
    }
    // 4.
    for (std::size_t k = 0; k < into->ChildCount(); ++k) {
        // The delay grows by 0.05 s per child: the third one (k = 2) starts after 0.1 s and is
        // full size at 0.35 s. The coming-soon item is a child too and pops in last.
        mx::Node* child = into->GetChild(k);
        mx::DOScale(child, 1.f, kPopInSeconds).SetDelay(kPopInStagger * static_cast<float>(k));
    }
    // 5.
    co_await mx::NextFrame();
    // The layout is brought up to date before centring, which depends on the item's final place in
    // the list. The frame waited above is why both nodes are looked up again.
    if (mx::Node* l = weak_list.Get()) mx::LayoutRebuilder::ForceRebuild(l);
    // The player sees where they are first.
    if (mx::Node* item = current_item.Get()) TransformExtension::CenterToSelected(item, 0);
}

// Tries the sprites already in memory first and waits for the bundle only when the big picture is
// not there. The item is held weakly over that wait.
mx::Routine AquariumsScene::UpdateAquariumThumbnail(std::string string_aquarium, mx::Node* item) {
    mx::Weak<mx::Node> weak(item);
    const std::vector<std::string> bundle{MyAquariumHelper::ThumbnailBundle(string_aquarium)};
    // 1.
    auto big = LoaderHelper::GetAsset<mx::Sprite>(bundle, MyAquariumHelper::kThumbnail);
    auto small = LoaderHelper::GetAsset<mx::Sprite>(bundle, MyAquariumHelper::kThumbnailSmall);
    // 2.
    if (!big) {
        // Both pictures are turned off while the bundle loads, so the template's own images do not
        // show in the meantime.
        for (std::string_view part : {"background", "Image"})
            if (mx::Image* image = ImageAt(item, part)) image->enabled = false;
        {
            mx::Routine load = AssetbundleHelper::LoadingBundle(bundle.front());
            co_await load;
        }
        // The second lookup finds the sprites once the bundle is in; if it failed to load, they
        // stay null and the steps below cope with that.
        big = LoaderHelper::GetAsset<mx::Sprite>(bundle, MyAquariumHelper::kThumbnail);
        small = LoaderHelper::GetAsset<mx::Sprite>(bundle, MyAquariumHelper::kThumbnailSmall);
    }
    mx::Node* it = weak.Get();
    if (!it) co_return;
    // 3.
    if (mx::Image* image = ImageAt(it, "Image"); image && small) {
        image->SetSprite(small);
        image->enabled = true;
    }
    // 4.
    if (mx::Image* image = ImageAt(it, "background")) {
        // The shared coming-soon picture stands in for a missing one; if that is missing too, the
        // image is turned off.
        if (!big) big = LoaderHelper::GetAsset<mx::Sprite>(kComingSoonPicture);
        if (big) image->SetSprite(big);
        image->enabled = big != nullptr;
    }
}

mx::Node* AquariumsScene::GetAquariumTransfromByName(const AquariumConfig& aquarium_config) const {
    // Items destroyed since the list was built give null here and are passed over.
    for (const mx::Weak<mx::Node>& weak : aquarium_thumbnail_items)
        if (mx::Node* item = weak.Get(); item && item->name == aquarium_config.string_aquarium) return item;
    return nullptr;
}

// Runs its body once, so a double tap cannot call the callback twice. The callback runs before the
// bundles are unloaded, and the unload list covers the whole catalogue, not just the pictures that
// were shown.
void AquariumsScene::Close() {
    if (closed_) return;
    closed_ = true;
    MySceneManager::GetDefault()->Close(this);
    if (callback_) callback_();
    std::vector<std::string> bundles;
    for (const AquariumConfig& config : MyAquariumHelper::GetAquariumConfigs())
        bundles.push_back(MyAquariumHelper::ThumbnailBundle(config.string_aquarium));
    AssetbundleHelper::UnloadAssetBundles(bundles, true);
}

// The current aquarium is tested before the availability checks, so returning to it works whatever
// they would say. Both refusals leave closed_ unset, and the player can go on to choose another
// item.
void AquariumsScene::Choose(const AquariumConfig& aquarium_config) {
    if (closed_) return;
    // 1.
    MyStackHelper::AppendInputBusy(kInputBlock, nullptr);
    // 2.
    if (aquarium_config.string_aquarium == string_aquarium_) {
        Close();
        return;
    }
    // 3. - 4.
    if (MyAquariumHelper::AssetBundleNotAvailable(&aquarium_config)) {
        ToastKey("asset_bundle_downloading_message");
        return;
    }
    if (MyAquariumHelper::VersionNotAvailable(&aquarium_config)) {
        ToastKey("message_version_aquarium");
        return;
    }
    // 5. The new hub replaces this screen; the close callback is not for a switch.
    closed_ = true;
    // closed_ is already set at this point, so a further tap on an item or on the close button
    // during the switch has no effect.
    MyAquariumHelper::LoadAquariumWithLoading(aquarium_config);
}

void AquariumsScene::OpenTips(const AquariumConfig& aquarium_config) {
    auto* tips = MySceneManager::GetDefault()->Popup<BaseScene>(kTipsScene, &SceneEffects::ScaleFadeInEffect, {}, {},
                                                                0.8f);
    if (!tips) {
        mx::log::Errorf("[Aquarium] {} cannot be opened", kTipsScene);
        return;
    }
    mx::Node* root = tips->node()->Find("main_canvas/root");
    SetText(root, "exp/level", mx::Formatter::Format("{0}", aquarium_config.unlock_level));
    SetText(root, "label_title", UnlockMessage(aquarium_config));
    if (mx::Button* ok = ButtonAt(root, "btn_ok")) {
        // Listeners added earlier are dropped, so a tap on OK runs just the one added below.
        ok->onClick.RemoveAllListeners();
        // The popup may already be gone when the button fires, so the handler holds it weakly and
        // then does nothing.
        mx::Weak<BaseScene> weak(tips);
        ok->onClick.AddListener([weak] {
            if (BaseScene* t = weak.Get()) MySceneManager::GetDefault()->Close(t, &SceneEffects::ScaleFadeOutEffect);
        });
    }
    // Blocks input for half a second after the popup opens, so a quick second tap does not open
    // another.
    MyStackHelper::AppendInputBusy(kInputBlock, nullptr);
}

void AquariumsScene::OnComingSoon() {
    ButtonSound();
    MyStackHelper::AppendInputBusy(kInputBlock, nullptr);
    ToastKey("aquarium_thumbnail_comingsoon_message");
}
