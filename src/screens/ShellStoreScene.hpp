#pragma once
// The shell store screen: the special fish on sale on shelves of three, each with its
// price in shells, the shell counter (its tap opens the help pictures) and a close
// button. A fish's tap asks for confirmation with its picture; a confirmed purchase
// spends the shells and gives the fish through the rewards popup, both saved in one
// frame; too few shells say so and spend nothing. One confirmation at a time.

#include <functional>
#include <string_view>

#include "aquarium/FishConfig.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Node;
}

class ShellStoreScene : public BaseScene {
public:
    static constexpr std::string_view kTemplate = "shell_store_scene";
    static constexpr std::string_view kItem = "shell_store_item";
    static constexpr std::string_view kShelf = "shell_store_geban";
    static constexpr std::string_view kConfirm = "message_fish_scene.prefab";
    static constexpr std::string_view kMessage = "message_scene.prefab";
    static constexpr std::string_view kHelp = "unique_fish_tutorial_scene.prefab";
    static constexpr int kColumns = 3;
    static constexpr float kGray = 0.8f;

    mx::Node* root = nullptr;  // "main_canvas/root"

    void Awake() override;
    // The hub passes no callback.
    void StartShellStore(std::function<void()> callback);
    void InitItemList();
    void OnShow();
    void Close();
    void OnClickBuy(const FishConfig& fish_config);
    void OnClickHelp();

private:
    void SetCounterShown(bool shown);
    void SetCounterOpacity(float alpha);
    void OnAnswer(const FishConfig& fish_config, bool sure);
    // Closes the screen (scale-and-fade-out) and undoes what the opening hid.
    void CloseScreen(bool run_callback);

    std::function<void()> callback_;
    bool closed_ = false;
    bool confirming_ = false;
};
