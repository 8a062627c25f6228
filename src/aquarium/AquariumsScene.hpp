#pragma once
// The aquarium chooser: every aquarium of the catalogue in table order as a picture item
// (the current one with its "You are here" ribbon, locked ones grey with the level that
// opens them), then a coming-soon item, under the player's level and experience bar.
// Choosing another open aquarium that is on the device and allowed by this version
// reloads the live aquarium behind the transition screen and opens the hub anew. The
// back key does nothing here; only the close button (or the current item) closes it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "aquarium/AquariumConfig.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Node;
}

class AquariumsScene : public BaseScene {
public:
    static constexpr std::string_view kTemplate = "aquariums_scene";
    static constexpr std::string_view kCurrentItem = "aquarium_thumbnail_1.prefab";
    static constexpr std::string_view kItem = "aquarium_thumbnail_2.prefab";
    static constexpr std::string_view kComingSoonItem = "aquarium_thumbnail_comingsoon_item.prefab";
    static constexpr std::string_view kOpenFrame = "bg_aquarium_1.png";
    static constexpr std::string_view kLockedFrame = "bg_aquarium_2.png";
    static constexpr std::string_view kGrayMaterial = "gray_material.mat";
    static constexpr std::string_view kComingSoonPicture =
        "Assets/Builds/common/textures/aquariums/scene/bg_coming_soon.png";
    static constexpr std::string_view kTipsScene = "aquariums_tips_scene.prefab";
    static constexpr std::string_view kViewPath = "main_canvas/root/aquarium_view";
    static constexpr std::string_view kListPath = "main_canvas/root/aquarium_view/viewport/content";
    static constexpr float kPopInSeconds = 0.25f;
    static constexpr float kPopInStagger = 0.05f;
    static constexpr float kInputBlock = 0.5f;

    // The aquarium items in catalogue order (not the coming-soon item).
    std::vector<mx::Weak<mx::Node>> aquarium_thumbnail_items;

    // Builds the screen around the current aquarium; callback runs when the close button
    // (or the current aquarium's item) closes it, not when a switch replaces the hub.
    void StartAquariums(const std::string& string_aquarium, std::function<void()> callback);
    void UpdateLevelProgress();
    mx::Routine InstantiateAquariumView(std::string string_aquarium, mx::Node* list,
                                        std::vector<AquariumConfig> configs);
    // The item's big picture ("background", the coming-soon picture when the bundle has
    // none) and small one ("Image", hidden without one).
    mx::Routine UpdateAquariumThumbnail(std::string string_aquarium, mx::Node* item);
    // The aquarium's item (items are named after their aquarium id), or null.
    mx::Node* GetAquariumTransfromByName(const AquariumConfig& aquarium_config) const;

    // The message under a locked aquarium: "unlock_at_level" with its level.
    static std::string UnlockMessage(const AquariumConfig& aquarium_config);

private:
    void Close();
    void Choose(const AquariumConfig& aquarium_config);
    void OpenTips(const AquariumConfig& aquarium_config);
    void OnComingSoon();

    std::string string_aquarium_;
    std::function<void()> callback_;
    bool closed_ = false;
};
