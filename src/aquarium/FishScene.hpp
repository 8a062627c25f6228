#pragma once
// The collection book of the current aquarium: its name and pictures, the collection bar
// with its gifts, a card per fish and decoration of the aquarium (owned and unlocked
// first) and the special fish the player holds. Opening it animates the progress made
// since the last look and pays each gift reached on the way, once: the claim and its
// credit are saved at the end of that frame, before the gift popup's OK. A gift reached
// earlier and left is claimed by tapping it. Cards open the fish and decoration info.
//
// The bar is divided into one equal segment per gift, each filled by the progress from
// the previous gift's count to its own; the bar always shows that measure.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "aquarium/AquariumCollectionConfig.hpp"
#include "aquarium/DecorationConfig.hpp"
#include "aquarium/FishConfig.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

class FishThumbnailItem;
class UIProgress;
namespace mx {
class Button;
class Node;
}

class FishScene : public BaseScene {
public:
    static constexpr std::string_view kTemplate = "fish_scene";
    static constexpr std::string_view kViewPath = "main_canvas/root/normal_fish_view";
    static constexpr std::string_view kTitlePath = "main_canvas/root/default_layouts/title_background";
    static constexpr std::string_view kHarvest = "harvest";  // in the content
    static constexpr std::string_view kDecorationItem = "fish_thumbnail_item_decoration.prefab";
    static constexpr std::string_view kUniqueItem = "fish_thumbnail_item_unique.prefab";
    static constexpr std::string_view kStillNeededTip = "fish_booster_reward.prefab";
    static constexpr std::string_view kTipAtlas = "message_booster_atlas";
    static constexpr std::string_view kGiftScene = "gift_reward_scene.prefab";
    static constexpr std::string_view kFishInfoScene = "fish_info_scene";
    static constexpr std::string_view kDecorationInfoScene = "fish_decoration_info_scene";
    static constexpr float kLockedGray = 0.1171875f;  // the silhouette of what is not collected
    static constexpr float kBarSeconds = 1;

    mx::Button* scene_close_button = nullptr;
    mx::Button* buy_close_button = nullptr;  // this template has none: the back key closes
    std::function<void()> callback;
    mx::Weak<mx::Node> fish_normal_layout;
    mx::Weak<mx::Node> fish_unique_layout;
    mx::Weak<mx::Node> content;
    std::map<std::string, mx::Weak<FishThumbnailItem>, std::less<>> fish_dic;

    void StartFish(std::function<void()> callback);
    // The gift widgets, their taps and the "collected/max" label, as they stand now.
    void UpdateCollectionProgress();
    mx::Routine CollectionRewardRunning();
    mx::Routine UpdateAquarium();
    mx::Routine UpdateFishViewRunning();
    mx::Routine InstantiateFishView(mx::Node* view);
    mx::Routine UpdateFishView(int fish_number, mx::Node* item, FishConfig fish_config);
    mx::Routine UpdateDecorationView(int fish_number, DecorationConfig decoration_config, mx::Node* item);
    // The fish's card refreshes its collect icon (the info screen moved a copy).
    void OnFishStatusUpdate(const std::string& string_fish);
    // Frees the bundles loaded only for the book's cards.
    void OnDestroy() override;

    // --- the bar and the cards, without a screen ---
    // The largest gift count; 0 without gifts.
    static int MaxUnlockCount(const std::vector<AquariumCollectionRewardConfig>& rewards);
    // Segment i's fill at `count`: the progress from the previous gift's count to this
    // one's, clamped to 0..1; a count not above the previous one's is full once reached.
    static float SegmentFill(int count, const std::vector<AquariumCollectionRewardConfig>& rewards, std::size_t i);
    // Where the bar stands for a count: the filled segments' share of the bar.
    static float SegmentedProgress(int count, const std::vector<AquariumCollectionRewardConfig>& rewards);
    // The bar after gift i of the opening walk: segments 0..i filled by `collected`.
    static float WalkProgress(int collected, const std::vector<AquariumCollectionRewardConfig>& rewards,
                              std::size_t i);
    // "fish_thumbnail_item_{n}.prefab" with the style clamped to 1..3.
    static std::string FishItemTemplate(int fish_style);

    // A gift paid: the claim, its credit (counters told) and a save at the end of the
    // frame, then the gift popup. A number already claimed pays nothing (logged). By
    // button, the book closes first. The popup, or null when it cannot open.
    BaseScene* ClaimReward(int number, bool by_button);

private:
    struct Collection;
    Collection Current() const;
    void Close();
    mx::Node* RewardWidget(int number) const;
    void ShowStillNeeded(int number, mx::Vec3 offset);
    void BindStillNeeded(int number, mx::Vec3 offset);
    void OpenFishInfo(const FishConfig& fish_config);
    void OpenDecorationInfo(const DecorationConfig& decoration_config);
    void AddCulling(mx::Node* item);

    std::string string_aquarium_;
    bool closed_ = false;
};
