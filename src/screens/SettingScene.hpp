#pragma once
// The settings screen ("setting_scene" in "settings.assetbundle"): five switches kept in
// the record (sound is kept by the sound player), links to the privacy policy, the terms
// and the maker's other games, the support mail, the help pages, the statistics and the
// language screens, and quitting. Opened from the hub without a deal and from the play
// screen with the running deal's description; over a deal the draw-mode and hand
// switches act on the board at once. Each opening binds its switches afresh.

#include <functional>
#include <optional>
#include <string_view>

#include "board/core/SolitaireStart.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

class MessageScene;
class PlayScene;
class SolitaireBoard;
namespace mx {
class Node;
}

class SettingScene : public BaseScene {
public:
    static constexpr std::string_view kBundle = "settings.assetbundle";
    static constexpr std::string_view kTemplate = "setting_scene";
    static constexpr std::string_view kContent = "main_canvas/root/scroll_view/viewport/content/";
    static constexpr std::string_view kMailSubject = "Marivex_com.marivex.classic";
    // The questions are the message dialog: the draw-mode one on the play screen's
    // template, quitting on the hub's quit dialog.
    static constexpr std::string_view kNewDealMessage = "message_box_scene.prefab";
    static constexpr std::string_view kQuitMessage = "message_cancel_scene.prefab";

    // The opener both settings buttons bind: loads the bundle, pops the screen on the
    // default layer (scale-and-fade-in, dimming 0.8) and starts it; on a low-tier device
    // only the top screen is drawn and the aquarium hidden. solitaire_start is the running
    // deal (the play screen) or null (the hub). Null, with an error line, when the bundle
    // or the template is missing; the button works again next time.
    static SettingScene* OpenSetting(const SolitaireStart* solitaire_start,
                                     std::function<void()> close_action);
    // The play screen's form: the banner comes down and the clock pauses while settings are
    // open; closing shows the banner again when one is ready.
    static SettingScene* OpenSettingOverPlay(PlayScene* play_scene);

    void StartSetting(const SolitaireStart* solitaire_start, std::function<void()> close_action);

    // The question over a deal whose draw mode the player changed: yes deals a new deal in
    // the new mode, no keeps the running one. Either answer closes the question.
    static MessageScene* AskNewDeal();

    // Opens the link a platform setting holds: https only, else nothing (warned).
    static bool OpenLink(std::string_view config_key);

private:
    void BindSwitches();
    void BindButtons();
    void Close();
    void OnDrawModeChanged(bool three);
    void ShowAgain();

    std::optional<SolitaireStart> deal_;  // the running deal's description (play screen only)
    mx::Weak<SolitaireBoard> board_;      // set only over a deal
    std::function<void()> close_action_;
    bool closing_ = false;
};
