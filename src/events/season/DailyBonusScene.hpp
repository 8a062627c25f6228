#pragma once
// The daily bonus popup: the week's seven days (six day items in their placements and the
// big seventh), today's gift box opening, and today's reward taken as coins through the
// rewards popup, the coins times the day's factor through a rewarded video, or a fish.
// The record changes only through DailyBonusHelper's fields: taking sets
// daily_reward_collect in the frame of the tap (or of the video's answer), with the coins
// credited or left pending in that same frame, so a kill pays neither twice nor never.
// Collect, video and close are one choice: the first of them disables all three.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "events/season/DailyBonusConfig.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Node;
}

// What one day item shows.
struct DailyBonusDayView {
    bool fish_day = false;  // the row names fish: the fish template
    bool completed = false;
    bool next_reward = false;
    bool today = false;  // the box opens: today's reward not taken yet
    bool new_fish = false;
    int coins = 0;
    std::optional<std::string> fish;
};

// The whole screen, from the rows and the record alone.
struct DailyBonusView {
    int today = 1;  // play_daily_row held to 1..7
    std::array<DailyBonusDayView, 6> days;
    std::optional<std::string> day7_fish;
    bool day7_new_fish = false;
    bool collected = false;
    int reward_coins = 0;
    int reward_multiple = 1;
    std::string reward_fish;  // empty: a coin reward
    bool video = false;       // the video button shows
};

class DailyBonusScene : public BaseScene {
public:
    static constexpr std::string_view kCoinsItem = "daily_bonus_reward_coins.prefab";
    static constexpr std::string_view kFishItem = "daily_bonus_reward_fish.prefab";
    static constexpr std::string_view kBurst = "VFX_BaoXiang_Baokai.prefab";
    static constexpr std::string_view kSlots = "main_canvas/root/daily_bonus/";
    static constexpr std::string_view kDay7 = "main_canvas/root/daily_bonus_reward_7";
    static constexpr std::string_view kCollect = "main_canvas/root/button_layouts/button_collect";
    static constexpr std::string_view kVideo = "main_canvas/root/button_layouts/button_video";
    static constexpr std::string_view kClose = "main_canvas/root/title_background/BtnClose";
    static constexpr float kBoxWait = 0.5f;
    static constexpr float kBoxSeconds = 0.25f;
    static constexpr float kDayFishScale = 0.58f;
    static constexpr float kDay7FishScale = 1.15f;

    static DailyBonusView MakeView(const std::vector<DailyBonusRewardConfig>& reward_configs, int play_daily_row,
                                   bool collected, const std::vector<std::string>& owned, int round);

    void StartDailyBonus(const std::vector<DailyBonusRewardConfig>& reward_configs);
    // The fish's model under the parent at that scale; nothing for an empty id or a bundle
    // that does not come.
    mx::Routine InstantiateFish(mx::Node* parent, std::string string_fish, float scale);

    const DailyBonusView& View() const { return view_; }

private:
    void BuildDay(int day, const DailyBonusDayView& view, const std::string& format, const std::string& today_text);
    void OpenBox(mx::Node* today);
    // The first choice wins: false when one was made already.
    bool Choose();
    // A video not watched to the end: the choice is open again.
    void Reopen();
    void Close(bool with_sound);
    void Collect();
    void Video();

    DailyBonusView view_;
    bool chosen_ = false;
};
