#pragma once
// The hub: the screen between deals, drawn over the live aquarium. StartHome builds one
// visit (every arrival is a new instance): the title bar with settings, card theme, the
// level badge, the coin counter, the treasure box and two columns of feature buttons,
// and the bottom bar with Play and the aquarium, fish book, capsule machine and daily
// challenge buttons. It slides in, slides away when a deal starts, and runs the recharge
// of the magic charges (one every 300 s, caught up when it opens). The back key asks to
// quit. Positions are anchored reference pixels; times are seconds of game time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"
#include "framework/BaseScene.hpp"

class MagicConfig;
class MagicData;
class UIRemainLabel;

namespace mx {
class Button;
class Label;
class Node;
}  // namespace mx

class HomeScene : public BaseScene {
public:
    static constexpr std::string_view kTitlePath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts";
    static constexpr std::string_view kBottomPath = "main_canvas/root/bottom_pannel";
    static constexpr std::string_view kBarPath = "main_canvas/root/bottom_pannel/background";
    static constexpr std::string_view kPlayPath = "main_canvas/root/bottom_pannel/background/play_button";

    static constexpr double kMagicRechargeSeconds = 300;
    static constexpr float kEntranceDelay = 0.1f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kBottomAway = -300;  // anchored y of the hidden bottom bar
    static constexpr float kColumnX = 426;      // anchored x of the columns in place
    static constexpr float kSideAway = 960;     // anchored x beyond either edge
    static constexpr float kTitleAway = 500;    // anchored y above the top edge

    mx::Button* fish_button = nullptr;
    mx::Button* gashapon_button = nullptr;
    mx::Button* btn_shell_store_button = nullptr;
    std::string string_aquarium;

    // Builds the hub for this aquarium (its id goes to the aquarium chooser).
    void StartHome(const std::string& aquarium);
    // The level badge and its bar; rebinds the badge and the coin counter.
    void UpdateLevelProgress();
    // The countdown to the next charge; at its end one charge more, and again while below
    // the maximum. `data` is the saved record's.
    void RefreshMagic(UIRemainLabel* time_label, MagicData& data, mx::Label* number_label,
                      const MagicConfig& config);
    // The notice after the player switched aquariums.
    void InitMessage(const std::string& last_aquarium_config, const std::string& current_aquarium_config);

    // The catch-up at a hub build, on the game clock: true when the count is below the
    // maximum and the countdown runs. Charges never pass `max_number`.
    static bool CatchUpMagic(MagicData& data, int max_number, std::int64_t now_ticks);
    // The level bar's fill: experience over the band, empty for a band of 0 or less.
    static float LevelFill(int total_experience, int band);

    // The title group or object at `child` below the title ("btn_settings", "left_layouts").
    mx::Node* Title(std::string_view child) const;

private:
    void StartDeal();
    void RunEntrance();
    void StartPlayBackground();
    void SetUpMagic();
    void ShowQuitMessage();
    void BindButtons();
    void RefreshFishBadge();
    void OpenSettings();
    void OpenTheme();
    void OpenShellStore();
    void OpenAquariums();
    void OpenFish();
    void OpenGashapon();
    mx::Routine PlayIconPulse();

    mx::Node* play_background_ = nullptr;  // the shown variant of the play button
    std::optional<float> play_rest_y_;     // its local y at rest, under the bob
    bool dealing_ = false;                 // Play was pressed; the hub is on its way out
};
