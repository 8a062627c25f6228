#pragma once
// The daily challenges' calendar: a month of day cells (each showing how many of its
// three deals are won), month navigation over the months the player can browse, the
// month's trophy with its progress towards 10, 20 and every day solved, and one action
// button for the selected day: open it, or unlock it first by a rewarded video or 25
// coins. After a first-time win it animates the day's completion and pays a trophy the
// count lands on; drawing a month also pays each trophy reached and not yet paid (a
// second win before opening, a threshold that no animation landed on). A trophy's mark
// and its coins are written in one frame (MyChallengesHelper::PayTrophy), so none pays
// twice. Days are midnights on the game clock; times are seconds of game time.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

class DailyChallengesData;
class UIComplex;
class UIProgress;
namespace mx {
class Button;
struct Culture;
class Label;
class Node;
}  // namespace mx

class ChallengesScene : public BaseScene {
public:
    static constexpr std::string_view kEmptyCell = "challenges_empty_ui.prefab";
    static constexpr std::string_view kDisableCell = "challenges_disable_ui.prefab";
    static constexpr std::string_view kDefaultCell = "challenges_default_ui.prefab";
    static constexpr std::string_view kContentsPath = "main_canvas/root/daily_contents";
    static constexpr std::string_view kTrophyIconPath = "main_canvas/root/trophy_background/icon";
    static constexpr std::string_view kProgressPath = "main_canvas/root/month_result_bg/progress_bg";
    static constexpr std::string_view kBubble = "message_booster_coins_label.prefab";
    static constexpr const char* kActionButtons[4] = {"main_canvas/root/play_button", "main_canvas/root/watch_button",
                                                      "main_canvas/root/booster_coins_button",
                                                      "main_canvas/root/solved_button"};

    // At creation: the trophy panel between the title and the calendar.
    void Start() override;

    // The calendar at the month of the last first-time win (animating that day), or today's.
    void StartChallenges(std::optional<std::vector<int>> reward_coins, std::function<void()> close_call);
    // The calendar at the month of view_date_time.
    void StartChallenges(std::optional<std::vector<int>> reward_coins, mx::DateTime view_date_time,
                         std::function<void()> close_call);
    void UpdateMonthUI(const std::optional<std::vector<int>>& reward_coins,
                       const std::vector<mx::DateTime>& play_months, int month_index);
    void StartLevelCompleted(const std::optional<std::vector<int>>& reward_coins, mx::DateTime daily_challenge_date);

    // The months that can be browsed, first days, oldest first: from the month of the
    // earlier of the install (ignored when 0 or before 2020) and the earliest readable day
    // key, to the last month that begins before now, and the current month.
    static std::vector<mx::DateTime> PlayMonths(std::int64_t install_ticks,
                                                const std::vector<DailyChallengesData>& records, mx::DateTime now);
    // The cup picture for s solved days of a month of D days.
    static std::string_view CupFor(int solved, int days);
    // The weekday label text (0 Sunday) in the culture named `culture_name`: upper-cased,
    // and for "pt-PT" wrapped in a size 24 tag.
    static std::string WeekdayText(const mx::Culture& culture, std::string_view culture_name, int weekday);
    // The trophy panel's place and scale (x, y, scale) for title T (local y of its top,
    // height), calendar B (local y of its centre, height) and panel height p.
    struct Placement {
        float y = 0;
        float scale = 1;
    };
    static Placement PlaceTrophyPanel(float title_y, float title_height, float background_y,
                                      float background_height, float panel_height);

    // The shown month's first day, its cells' days (null for none), the selected day.
    mx::DateTime ShownMonth() const { return shown_month_; }
    std::optional<mx::DateTime> SelectedDay() const;
    bool Animating() const { return completing_; }
    // Selects the day's cell as a tap does; false when it is not shown.
    bool SelectDay(mx::DateTime day);

    void OnDestroy() override;

private:
    struct DayCell {
        mx::DateTime day;
        std::string key;
        mx::Weak<mx::Node> node;
        bool has_button = false;
    };

    void Close();
    void DrawWeekdays();
    void Select(std::size_t cell);
    void RestartRings(mx::Node* cell);
    void OpenDayView(mx::DateTime day);
    void ShowCup(mx::Node* icon, int solved, int days);
    void BindMarkers(int solved, int days);
    mx::Routine StartLevelCompletedRunning(std::optional<std::vector<int>> reward_coins, mx::DateTime day);
    mx::Routine RewardTrophy(mx::Node* trophy_icon, std::string string_next_trophy,
                             std::optional<std::vector<int>> reward_coins, int reward_index);
    mx::Routine PayReachedTrophies();

    std::optional<std::vector<int>> reward_coins_;
    std::vector<mx::DateTime> play_months_;
    int month_index_ = 0;
    mx::DateTime shown_month_;
    std::string month_prefix_;
    std::vector<DayCell> cells_;
    int selected_ = -1;
    std::function<void()> close_call_;
    bool closed_ = false;
    bool completing_ = false;
    bool paying_ = false;
};
