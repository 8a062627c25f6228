#pragma once
// The pause dialog over the play screen: replay the same deal, a new deal, or home. Replay
// goes through the win-streak warning, new deal and home through the give-up warning;
// whichever the player confirms ends the streak and runs once. Hidden buttons leave no
// gap. The clock is not resumed on close: the next move resumes it.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

class SolitaireBoard;

class PauseScene : public BaseScene {
public:
    static constexpr std::string_view kClosePath = "main_canvas/root/title_background/close_button";
    static constexpr std::string_view kButtonsPath = "main_canvas/root/button_layouts";
    static constexpr std::string_view kReplayPath = "main_canvas/root/button_layouts/button_replay";
    static constexpr std::string_view kNewDealPath = "main_canvas/root/button_layouts/button_new_deal";
    static constexpr std::string_view kHomePath = "main_canvas/root/button_layouts/button_home";
    static constexpr float kInterstitialWait = 1;

    void StartPlay(SolitaireBoard* solitaire_board, std::function<void()> replay_call);

    // Leaving a deal for the hub: the hub, its popup queue afresh, then an interstitial
    // when asked and the pacing allows.
    static void NavigationHome(bool with_interstitial);

private:
    void Close();
    // The first confirmed choice wins; later ones (a double tap, a second warning) do nothing.
    bool Choose();
    static void InterstitialLater();

    mx::Weak<SolitaireBoard> board_;
    std::function<void()> replay_call_;
    std::shared_ptr<bool> chosen_ = std::make_shared<bool>(false);
};
