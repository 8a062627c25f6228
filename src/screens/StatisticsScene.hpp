#pragma once
// The statistics screen ("statistics_scene"): started deals, wins, best score, fastest
// win, fewest moves and total play time for all deals, draw one and draw three (three
// tabs), and the ten best wins of the tab with their dates. A tab with no wins shows
// "--" ("--:--" for the fastest time); so does a value the record holds damaged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/core/SolitaireResult.hpp"
#include "framework/BaseScene.hpp"
#include "screens/SolitaireResultPolymeric.hpp"

class StatisticsScene : public BaseScene {
public:
    static constexpr std::string_view kTemplate = "statistics_scene";
    static constexpr std::string_view kItemTemplate = "statistics_item_ui";
    static constexpr int kListed = 10;

    // Pops the screen (scale-and-fade-in, dimming 0.8) and starts it; null (an error line)
    // without its template.
    static StatisticsScene* OpenStatistics(std::function<void()> close_action);

    void StartStatistics(std::function<void()> close_action);
    // 0 total, 1 draw one, 2 draw three.
    void ShowTab(int tab);
    int CurrentTab() const { return tab_; }

    // "mm:ss" with the minutes growing past 99; "--" for a negative or unset time.
    static std::string TimeText(int seconds);
    // "y-m-d" of a game-clock tick count, without leading zeros.
    static std::string DateText(std::int64_t ticks);

private:
    void Close();

    std::function<void()> close_action_;
    int tab_ = -1;
    bool closing_ = false;
};
