#pragma once
// The rescue offer over a stuck deal: a rewarded video when one is loaded, else 25 coins,
// buys one card up; give up warns first when event rewards are at stake (the second tap
// then gives up without the streak warning). It answers once: WatchVideo (paid), GiveUp
// or Cancel (closed). A rescue that could move nothing is never paid for: Cancel instead.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

class SolitaireBoard;

enum class ResurrectionResult : int {
    WatchVideo = 0,
    GiveUp = 1,
    Cancel = 2,
};

class ResurrectionScene : public BaseScene {
public:
    static constexpr std::string_view kVideoPath = "main_canvas/root/button_video";
    static constexpr std::string_view kCoinsPath = "main_canvas/root/button_booster_coins";
    static constexpr std::string_view kCoinsLabelPath = "main_canvas/root/button_booster_coins/layouts/label";
    static constexpr std::string_view kGiveUpPath = "main_canvas/root/button_give_up";
    static constexpr std::string_view kPointerPath = "main_canvas/root/give_up_poiter";
    static constexpr std::string_view kClosePath = "main_canvas/root/title_background/close_button";
    static constexpr std::string_view kTipTemplate = "message_boosters_label.prefab";
    static constexpr int kCoins = 25;

    using Answer = std::function<void(ResurrectionResult)>;

    void StartResurrection(SolitaireBoard* solitaire_board, Answer call_back);

    bool is_show_other = true;

private:
    void OnVideo();
    void OnCoins();
    void OnGiveUp();
    // Closes (scale-fade-out) and answers, the first time only.
    void Finish(ResurrectionResult result);
    // The rescue would move a card; otherwise Cancel, warned, before anything is spent.
    bool CheckPaid();

    mx::Weak<SolitaireBoard> board_;
    Answer call_back_;
    std::vector<std::pair<std::string, std::string>> rewards_;
    bool answered_ = false;
    bool video_running_ = false;
};
