/*
 * Draws one month of daily challenges as a calendar, with a trophy bar, and lets the player open,
 * unlock or replay a day. Opening the screen builds the list of months and hands one to
 * UpdateMonthUI, which rebuilds the cells, picks a day through Select and rebinds the month arrows
 * to itself. Select shows the one action button that fits the day's state. Two routines pay
 * trophies through RewardTrophy: one after a just-completed day, one for thresholds the shown
 * month has already reached. They are ordered by completing_ and paying_, and month_prefix_ and
 * shown_month_ tell the payment which month is meant.
 */
#include "events/season/ChallengesScene.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Culture.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/season/ChallengesViewScene.hpp"
#include "events/season/DailyChallengesData.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/RoundClock.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIProgress.hpp"
#include "framework/WidgetCopy.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StoreHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyAdHelper.hpp"

using namespace scenebinding;

namespace {

constexpr std::string_view kTag = "[Challenges]";

// Null when the template cannot be loaded; the callers log that and go on without the cell.
mx::Node* Instantiate(std::string_view name, mx::Node* parent) {
    auto t = LoaderHelper::GetAsset<mx::Template>(name);
    return t ? t->Instantiate(parent) : nullptr;
}

// Changes a to z only. The bytes of an accented UTF-8 letter lie outside that range and pass
// through untouched, so "sáb" becomes "SáB" and the text stays valid.
std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Months are compared and stored as their first day, so two dates of one month become equal here.
mx::DateTime FirstOfMonth(mx::DateTime day) {
    return mx::DateTime::FromCivil(day.Year(), day.Month(), 1);
}

mx::DateTime NextMonth(mx::DateTime first) {
    return first.Month() == 12 ? mx::DateTime::FromCivil(first.Year() + 1, 1, 1)
                               : mx::DateTime::FromCivil(first.Year(), first.Month() + 1, 1);
}

// Input off on the screen while a routine that holds it runs, back however it ends.
struct ScreenLock {
    // Held weakly because the routine may end after the screen has gone; the destructor then has
    // nothing to give back. The token names this lock's own hold on input, so releasing it is
    // separate from other holds.
    mx::Weak<BaseScene> scene;
    std::string token;
    explicit ScreenLock(BaseScene* s) : scene(s), token(s->AppendGraphicRaycaster()) {}
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;
    ~ScreenLock() {
        if (BaseScene* s = scene.Get()) s->DeleteGraphicRaycaster(token);
    }
};

// Raises a bool for the length of a scope, so each co_return of a routine lowers it again. It
// keeps a reference, so the bool must outlive it, and two Flags on one bool must not overlap: the
// first to end would lower it for both.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;
    ~Flag() { flag = false; }
};

// Endless ripple: the ring grows from 0.7 to 1.2 while its image fades out, two seconds a round.
// Old tweens are killed first, so calling it again on a reselected cell restarts the ripple
// instead of stacking a second one. The scale is also set directly, which holds the ring small
// until the delay is over.
void Pulse(mx::Node* ring, float delay) {
    if (!ring) return;
    mx::DOKill(ring);
    ring->scale = {0.7f, 0.7f, 1};
    auto& grow = mx::DOScale(ring, 1.2f, 2.f).From(mx::Vec3{0.7f, 0.7f, 1});
    grow.SetLoops(-1, mx::LoopType::Restart).SetDelay(delay);
    if (auto* image = ring->GetComponent<mx::Image>()) {
        auto& fade = mx::DOFade(image, 0.f, 2.f).From(1.f);
        fade.SetLoops(-1, mx::LoopType::Restart).SetDelay(delay);
        // Tied to the ring, so stopping the ring's tweens stops its fade too.
        fade.SetTarget(mx::NodeTarget(ring), mx::NodeAlive(ring));
    }
}

}  // namespace

// --- pure parts ---

std::vector<mx::DateTime> ChallengesScene::PlayMonths(std::int64_t install_ticks,
                                                      const std::vector<DailyChallengesData>& records,
                                                      mx::DateTime now) {
    // The list runs from the earliest known month to the current one, oldest first, and has at
    // least the current month. Installed in March 2023 with a record from January 2023 and now in
    // May, it gives January to May.
    const mx::DateTime current = FirstOfMonth(now);
    std::optional<mx::DateTime> first;
    const mx::DateTime install = mx::DateTime::FromTicks(install_ticks);
    // An install time of 0, or before there were daily challenges, would list every month
    // since year 1.
    if (install_ticks > 0 && install.Year() >= 2020) first = install;
    // A record older than the install time moves the start back. Keys that do not parse, or that
    // lie before 2020, are skipped so that one bad record cannot stretch the list.
    for (const DailyChallengesData& record : records) {
        const std::optional<mx::DateTime> day = RoundClock::ParseDayKey(record.string_date);
        if (!day || day->Year() < 2020) continue;
        if (!first || *day < *first) first = *day;
    }
    std::vector<mx::DateTime> months;
    if (first) {
        for (mx::DateTime m = FirstOfMonth(*first); m < now && m <= current; m = NextMonth(m)) months.push_back(m);
    }
    // The loop can miss the current month: with no start known, with a start later than now, or at
    // exactly midnight on the 1st, when m < now is false. It is added here, so callers can rely on
    // a list that is not empty and ends with the current month.
    if (months.empty() || months.back() != current) months.push_back(current);
    return months;
}

// Grey up to 9 solved days, the first cup from 10 to 19, the second from 20 to one short of the
// full month, the third for the full month. In a month of 30 days, 29 still gives the second cup.
std::string_view ChallengesScene::CupFor(int solved, int days) {
    if (solved <= 9) return "image_cup_grey.png";
    if (solved < 20) return "image_cup_1.png";
    if (solved < days) return "image_cup_2.png";
    return "image_cup_3.png";
}

// The weekday indexes the culture's names with Sunday as 0. Names for pt-PT are wrapped in a size
// tag, so the label that takes the result must have rich text on, as DrawWeekdays sets it.
std::string ChallengesScene::WeekdayText(const mx::Culture& culture, std::string_view culture_name, int weekday) {
    const std::string name = UpperAscii(culture.abbreviated_day_names[static_cast<std::size_t>(weekday % 7)]);
    if (culture_name == "pt-PT") return "<size=24>" + name + "</size>";
    return name;
}

// Centres the panel in the gap between the title's lower edge and the background's upper edge, and
// shrinks it if the gap is too low. With title_y 800, title_height 100, background_y -100 and
// background_height 1000, b is 400 and g is 300, so y is 550; a panel 400 high gets scale 0.75,
// one 200 high keeps its own.
ChallengesScene::Placement ChallengesScene::PlaceTrophyPanel(float title_y, float title_height, float background_y,
                                                             float background_height, float panel_height) {
    const float b = background_y + background_height / 2;
    const float g = title_y - title_height - b;
    Placement p;
    p.y = b + g / 2;
    // A gap of nothing (or a panel without height) leaves the panel as it is drawn.
    if (g > 0 && panel_height > 0 && g < panel_height) p.scale = g / panel_height;
    return p;
}

// --- the screen ---

void ChallengesScene::Start() {
    BaseScene::Start();
    mx::Node* title = node()->Find("main_canvas/root/title_background");
    mx::Node* background = node()->Find("main_canvas/root/background");
    mx::Node* panel = node()->Find("main_canvas/root/trophy_background");
    if (!title || !background || !panel) return;
    const Placement p = PlaceTrophyPanel(title->position.y, title->size.y, background->position.y,
                                         background->size.y, panel->size.y);
    panel->position = {0, p.y, 0};
    panel->scale = {p.scale, p.scale, 1};
}

void ChallengesScene::OnDestroy() {
    BaseScene::OnDestroy();
}

// Entry point. A stored completion day decides both the month shown and whether the completion is
// played; otherwise the screen opens on today.
void ChallengesScene::StartChallenges(std::optional<std::vector<int>> reward_coins, std::function<void()> close_call) {
    GameData& game = GameData::Get();
    const mx::DateTime now = MySystemHelper::Now();
    const mx::DateTime stored = mx::DateTime::FromTicks(game.daily_challenge_date);
    if (game.daily_challenge_date != 0 && stored <= now) {
        // Cleared first, so a close during the animation does not play it again.
        game.daily_challenge_date = 0;
        GameData::SaveAtEndOfFrame();
        // The page is built for the stored day, not today: a day of April opened on 1 May shows
        // April. It must be built before StartLevelCompleted, whose routine looks the day's cell
        // up by name. reward_coins is copied here, not moved, because the next call needs it too.
        StartChallenges(reward_coins, stored, std::move(close_call));
        StartLevelCompleted(reward_coins, stored);
        return;
    }
    // A stored day later than now (the clock was set back) waits for a later opening.
    StartChallenges(std::move(reward_coins), now, std::move(close_call));
}

void ChallengesScene::StartChallenges(std::optional<std::vector<int>> reward_coins, mx::DateTime view_date_time,
                                      std::function<void()> close_call) {
    reward_coins_ = std::move(reward_coins);
    close_call_ = std::move(close_call);
    // 1.
    OnClick(node(), "main_canvas/root/title_background/button_close", [this] { Close(); });
    OnEscClick = [this] { Close(); };
    // 2.
    DrawWeekdays();
    // 3.
    const GameData& game = GameData::Get();
    play_months_ = PlayMonths(game.play_install_ticks, game.daily_challenges_datas, MySystemHelper::Now());
    // 4.
    const mx::DateTime wanted = FirstOfMonth(view_date_time);
    // Stays 0, the oldest month, when the wanted month is not in the list.
    int index = 0;
    for (std::size_t i = 0; i < play_months_.size(); ++i)
        if (play_months_[i] == wanted) index = static_cast<int>(i);
    // 5.
    UpdateMonthUI(reward_coins_, play_months_, std::min(index, static_cast<int>(play_months_.size()) - 1));
}

void ChallengesScene::DrawWeekdays() {
    auto table = LocalizationHelper::Get(LocalizationHelper::kDefaultRegion);
    const mx::Culture& culture = table ? table->GetCultureInfo() : mx::Culture::EnUs();
    const std::string culture_name = table ? table->GetString("CultureInfo", "en-US") : std::string("en-US");
    // The labels start on Sunday 9 May 2021.
    const mx::DateTime sunday = mx::DateTime::FromCivil(2021, 5, 9);
    // Label i + 1 gets the weekday i days after that Sunday, so the columns run from Sunday to
    // Saturday in whatever language is loaded.
    for (int i = 0; i < 7; ++i) {
        mx::Label* label = LabelAt(node(), "main_canvas/root/week_contents/" + std::to_string(i + 1));
        if (!label) continue;
        const int weekday = sunday.AddDays(i).DayOfWeek();
        label->SetText(WeekdayText(culture, culture_name, weekday));
        label->SetRichText(true);
        label->SetBold(culture_name == "pt-PT");
    }
}

// Redraws the whole page for one month and is safe to call again: it replaces the cells and the
// listeners it set before. month_index is clamped, so a number past either end shows the nearest
// month.
void ChallengesScene::UpdateMonthUI(const std::optional<std::vector<int>>& reward_coins,
                                    const std::vector<mx::DateTime>& play_months, int month_index) {
    if (play_months.empty()) return;
    month_index = std::clamp(month_index, 0, static_cast<int>(play_months.size()) - 1);
    month_index_ = month_index;
    const mx::DateTime month = play_months[static_cast<std::size_t>(month_index)];
    shown_month_ = month;
    // Kept as members because the payments run later, over several frames: RewardTrophy pays the
    // month these name, and PayReachedTrophies compares the prefix to notice that the page was
    // turned.
    month_prefix_ = RoundClock::MonthPrefix(month);
    auto table = LocalizationHelper::Get(LocalizationHelper::kDefaultRegion);
    const mx::Culture& culture = table ? table->GetCultureInfo() : mx::Culture::EnUs();
    // 1.
    SetText(node(), "main_canvas/root/background/month_title",
            UpperAscii(culture.abbreviated_month_names[static_cast<std::size_t>(month.Month() - 1)]));
    // 2.
    const int solved = MyChallengesHelper::SolvedDays(month_prefix_);
    const int days = mx::DateTime::DaysInMonth(month.Year(), month.Month());
    // 3. Without the table there are no trophies to show.
    const bool trophies = reward_coins.has_value();
    SetActive(node(), "main_canvas/root/month_result_bg", trophies);
    SetActive(node(), "main_canvas/root/trophy_background", trophies);
    SetText(node(), "main_canvas/root/month_result_bg/1/label", "10");
    SetText(node(), "main_canvas/root/month_result_bg/2/label", "20");
    SetText(node(), "main_canvas/root/month_result_bg/3/label", std::to_string(days));
    ShowCup(node()->Find(kTrophyIconPath), solved, days);
    UIProgress* progress = nullptr;
    // The bar measures solved days against the length of the month, so 15 of 30 fills half of it.
    if (TransformExtension::FindType(node(), kProgressPath, progress))
        progress->SetProgress(static_cast<float>(solved) / static_cast<float>(days));
    SetText(node(), "main_canvas/root/month_result_bg/jiangbei_number", std::to_string(solved));
    // 4.
    mx::Node* contents = node()->Find(kContentsPath);
    // The cells and the selection are dropped before the nodes are destroyed. A leftover selected_
    // would make Select reset a cell of the new month as if it had been selected.
    cells_.clear();
    selected_ = -1;
    if (contents) {
        TransformExtension::DestroyChild(contents);
        // Blank cells push the 1st along to its weekday's column. They are not put in cells_, so
        // an index there is not a position among the children of contents.
        const int blanks = RoundClock::FirstWeekday(month.Year(), month.Month());
        for (int i = 0; i < blanks; ++i)
            if (!Instantiate(kEmptyCell, contents)) mx::log::Warningf("{} no {}", kTag, kEmptyCell);
        // 5.
        const mx::DateTime now = MySystemHelper::Now();
        for (int d = 1; d <= days; ++d) {
            const mx::DateTime day = mx::DateTime::FromCivil(month.Year(), month.Month(), d);
            std::string name;
            // day is midnight, so today already counts as open and only later days get the
            // disabled cell.
            if (day > now) {
                name = std::string(kDisableCell);
            } else {
                // The cell's picture follows the number of won deals and stops at 3: with 5 wins
                // the name is "challenges_completed_3_ui.prefab".
                const int won = MyChallengesHelper::WonDeals(day);
                name = won <= 0 ? std::string(kDefaultCell)
                                : "challenges_completed_" + std::to_string(std::min(won, 3)) + "_ui.prefab";
            }
            mx::Node* cell = Instantiate(name, contents);
            if (!cell) {
                mx::log::Warningf("{} no {}; {} is not drawn", kTag, name, RoundClock::DayKey(day));
                continue;
            }
            DayCell entry;
            entry.day = day;
            entry.key = RoundClock::DayKey(day);
            entry.node = cell;
            // StartLevelCompletedRunning finds the cell through this name, as contents path plus
            // day key, so both must use RoundClock::DayKey.
            cell->name = entry.key;
            // The cell templates keep their day number in different places; the paths a template
            // does not have are skipped.
            for (std::string_view path : {"daily", "default/daily", "light/daily", "completed/daily"})
                if (mx::Node* label = cell->Find(path)) SetText(label, "", std::to_string(d));
            if (mx::Label* own = cell->GetComponent<mx::Label>()) own->SetText(std::to_string(d));
            // True is the unselected look; Select sets false on the chosen cell.
            if (auto* complex = cell->GetComponent<UIComplex>()) complex->SetState(true);
            for (std::string_view ring : {"light/Image", "light/Image_two"})
                if (mx::Node* r = cell->Find(ring)) {
                    mx::DOKill(r);
                    r->scale = {0.7f, 0.7f, 1};
                }
            // A round lasts two seconds, so the second ring's delay of one second keeps the two
            // half a round apart.
            Pulse(cell->Find("light/Image"), 0);
            Pulse(cell->Find("light/Image_two"), 1);
            if (mx::Button* button = cell->GetComponent<mx::Button>()) {
                entry.has_button = true;
                // Taken before the push_back, so it is the place this entry will get. It can
                // differ from d - 1, because a day whose template failed to load has no entry.
                const std::size_t index = cells_.size();
                button->onClick.RemoveAllListeners();
                button->onClick.AddListener([this, index] { Select(index); });
            }
            cells_.push_back(std::move(entry));
        }
        mx::LayoutRebuilder::ForceRebuild(contents);
    }
    // 6.
    int pick = -1, last_solved = -1;
    // Picks the latest unsolved day that has a button, and the latest solved one if none is left.
    // With days 1 to 10 tappable and 9 and 10 solved, it picks day 8. With nothing to pick, the
    // action buttons are hidden.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (!cells_[i].has_button) continue;
        if (MyChallengesHelper::DailySolved(cells_[i].day))
            last_solved = static_cast<int>(i);
        else
            pick = static_cast<int>(i);
    }
    if (pick < 0) pick = last_solved;
    if (pick >= 0) Select(static_cast<std::size_t>(pick));
    else
        for (const char* path : kActionButtons) SetActive(node(), path, false);
    // 7.
    mx::Node* previous = node()->Find("main_canvas/root/background/btn_previous_month");
    mx::Node* next = node()->Find("main_canvas/root/background/btn_next_month");
    // The arrows disappear at the ends of the list, so the index each passes on, one lower or one
    // higher, is a real month.
    if (previous) previous->SetActive(month_index > 0);
    if (next) next->SetActive(month_index < static_cast<int>(play_months.size()) - 1);
    const std::vector<mx::DateTime> months = play_months;
    if (mx::Button* b = ButtonAt(node(), "main_canvas/root/background/btn_previous_month")) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this, months, month_index] { UpdateMonthUI(reward_coins_, months, month_index - 1); });
    }
    if (mx::Button* b = ButtonAt(node(), "main_canvas/root/background/btn_next_month")) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this, months, month_index] { UpdateMonthUI(reward_coins_, months, month_index + 1); });
    }
    // 8.
    BindMarkers(solved, days);
    // Trophies the month has reached and not been paid: after any completion's own.
    if (trophies && !paying_) StartRoutine(PayReachedTrophies());
}

void ChallengesScene::ShowCup(mx::Node* icon, int solved, int days) {
    if (auto* image = icon ? icon->GetComponent<mx::Image>() : nullptr) image->SetSprite(CupFor(solved, days));
}

// Makes the markers of trophies still to be reached answer a tap with their coins, for example
// "x50". Listeners are removed before the checks, so a marker whose threshold has been reached
// falls silent when this runs again. Without a coin for the marker in the table it stays silent
// too.
void ChallengesScene::BindMarkers(int solved, int days) {
    for (int i = 0; i < 3; ++i) {
        mx::Button* marker = ButtonAt(node(), "main_canvas/root/month_result_bg/" + std::to_string(i + 1));
        if (!marker) continue;
        marker->onClick.RemoveAllListeners();
        const int threshold = MyChallengesHelper::TrophyThreshold(i, days);
        if (solved >= threshold || !reward_coins_ || static_cast<int>(reward_coins_->size()) <= i) continue;
        const int coins = (*reward_coins_)[static_cast<std::size_t>(i)];
        mx::Weak<mx::Button> weak(marker);
        marker->onClick.AddListener([weak, coins] {
            MyAudioHelper::PlaySound("button");
            if (mx::Button* m = weak.Get())
                MyDirtyHelper::CreateMessage(m->node(), mx::Formatter::Format("x{0}", coins), {0, 50, 0}, kBubble);
        });
    }
}

std::optional<mx::DateTime> ChallengesScene::SelectedDay() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(cells_.size())) return std::nullopt;
    return cells_[static_cast<std::size_t>(selected_)].day;
}

// Selects by date, ignoring the time of day. False means the day is not on the shown page or its
// cell has no button; the selection is then left as it was.
bool ChallengesScene::SelectDay(mx::DateTime day) {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].day == day.Date() && cells_[i].has_button) {
            Select(i);
            return true;
        }
    return false;
}

void ChallengesScene::RestartRings(mx::Node* cell) {
    Pulse(cell->Find("light/Image"), 0);
    Pulse(cell->Find("light/Image_two"), 1);
}

// Moves the highlight to one cell and shows the action for its day. It reads the day's state
// afresh, so selecting the same day again after an unlock is how its button changes to play.
void ChallengesScene::Select(std::size_t index) {
    if (index >= cells_.size()) return;
    // 1.
    if (selected_ >= 0 && selected_ < static_cast<int>(cells_.size()))
        if (mx::Node* old = cells_[static_cast<std::size_t>(selected_)].node.Get())
            if (auto* complex = old->GetComponent<UIComplex>()) complex->SetState(true);
    selected_ = static_cast<int>(index);
    const DayCell& cell = cells_[index];
    mx::Node* node_cell = cell.node.Get();
    if (node_cell) {
        if (auto* complex = node_cell->GetComponent<UIComplex>()) complex->SetState(false);
        RestartRings(node_cell);
    }
    // 2.
    for (const char* path : kActionButtons) SetActive(node(), path, false);
    // 3.
    const mx::DateTime day = cell.day;
    // The action buttons are shared by the whole page. Without removing the old listeners, one tap
    // would also run the actions of days selected earlier.
    auto show = [this](const char* path, std::function<void()> action) {
        SetActive(node(), path, true);
        if (mx::Button* b = ButtonAt(node(), path)) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(std::move(action));
        }
    };
    // The order matters: a solved day is opened again, an unlocked one is played, and a locked one
    // asks for a video if one is ready now, or else for coins.
    if (MyChallengesHelper::DailySolved(day)) {
        show("main_canvas/root/solved_button", [this, day] { OpenDayView(day); });
    } else if (MyChallengesHelper::PlayAvailable(day)) {
        show("main_canvas/root/play_button", [this, day] { OpenDayView(day); });
    } else if (GoogleAdHelper::Get()->IsVideoAdReady()) {
        // The video's answer may come after the screen has closed. The unlock is recorded
        // regardless; only the reselection needs the screen, and it does nothing if the player has
        // turned to another month.
        mx::Weak<ChallengesScene> self(this);
        show("main_canvas/root/watch_button", [self, day] {
            MyAdHelper::ShowRewardVideoWithLoading([self, day](bool watched) {
                if (!watched) return;  // the day stays locked; the player may try again
                MyChallengesHelper::AppendDateTime(day);
                if (ChallengesScene* s = self.Get()) s->SelectDay(day);
            });
        });
    } else {
        show("main_canvas/root/booster_coins_button", [this, day] {
            // A second tap after the unlock only selects the day again.
            if (!MyChallengesHelper::PlayAvailable(day)) {
                // The coins are taken before the day is unlocked. If UseBooster refuses, the store
                // opens and the day stays locked.
                if (!BoosterHelper::UseBooster(BoosterHelper::kCoins, MyChallengesHelper::kUnlockCoins)) {
                    StoreHelper::ShowStore();
                    return;
                }
                MyChallengesHelper::AppendDateTime(day);
            }
            SelectDay(day);
        });
    }
}

void ChallengesScene::OpenDayView(mx::DateTime day) {
    if (closed_) return;
    MyStackHelper::ClearStack();
    auto* view = MySceneManager::GetDefault()->Popup<ChallengesViewScene>(
        MyChallengesHelper::kViewScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (!view) {
        mx::log::Errorf("{} {} cannot be opened", kTag, MyChallengesHelper::kViewScene);
        return;
    }
    view->StartChallenges(day);
}

// Runs once, however often it is called. The callback is moved to a local, so it stays alive
// during its own call even if that call ends the screen.
void ChallengesScene::Close() {
    if (closed_) return;
    closed_ = true;
    MySceneManager::GetDefault()->Close(this);
    if (auto close = std::move(close_call_)) close();
}

void ChallengesScene::StartLevelCompleted(const std::optional<std::vector<int>>& reward_coins,
                                          mx::DateTime daily_challenge_date) {
    StartRoutine(StartLevelCompletedRunning(reward_coins, daily_challenge_date));
}

// The coins are taken by value because the routine outlives its caller's frame; a reference could
// dangle after the first wait.
mx::Routine ChallengesScene::StartLevelCompletedRunning(std::optional<std::vector<int>> reward_coins,
                                                        mx::DateTime day) {
    // 1.
    day = day.Date();
    // A day that is not solved, or has no cell on the shown page, ends the routine before it
    // raises completing_ or locks input.
    if (!MyChallengesHelper::DailySolved(day)) co_return;
    mx::Node* cell = node()->Find(std::string(kContentsPath) + "/" + RoundClock::DayKey(day));
    if (!cell) co_return;
    // 2.
    const Flag completing(completing_);
    const ScreenLock lock(this);
    SelectDay(day);
    // Looked up again after each wait, since the cell may have been destroyed in between. It
    // starts at scale 0 so the mark is hidden until it drops in.
    mx::Weak<mx::Node> completed(cell->Find("completed"));
    if (mx::Node* c = completed.Get()) c->scale = {0, 0, 1};
    const std::string prefix = RoundClock::MonthPrefix(day);
    // The record already counts this day, so one is taken off to show the page as it was before.
    // With 10 solved, the page first shows 9 and the grey cup, then counts up to 10.
    int count = MyChallengesHelper::SolvedDays(prefix) - 1;
    const int days = mx::DateTime::DaysInMonth(day.Year(), day.Month());
    ShowCup(node()->Find(kTrophyIconPath), count, days);
    UIProgress* progress = nullptr;
    TransformExtension::FindType(node(), kProgressPath, progress);
    if (progress) progress->SetProgress(static_cast<float>(count) / static_cast<float>(days));
    SetText(node(), "main_canvas/root/month_result_bg/jiangbei_number", std::to_string(count));
    co_await mx::WaitSeconds(0.7);
    // 3.
    if (mx::Node* c = completed.Get()) {
        // Raises the mark one layer above the screen's own while it lands; DestroyLayer ends that
        // once it has settled at full size.
        ParticleSystemHelper::UpdateLayer(c, static_cast<std::int16_t>(GetLayer() + 1));
        MyAudioHelper::PlaySound("challenge_complete");
        c->scale = {2, 2, 1};
        mx::DOScale(c, 0.5f, 0.3f);
    }
    co_await mx::WaitSeconds(0.2);
    if (mx::Node* c = completed.Get()) mx::DOScale(c, 1.1f, 0.15f);
    co_await mx::WaitSeconds(0.15);
    if (mx::Node* c = completed.Get()) mx::DOScale(c, 1.f, 0.1f);
    co_await mx::WaitSeconds(0.1);
    // 4.
    if (mx::Node* c = completed.Get()) ParticleSystemHelper::DestroyLayer(c);
    MyAudioHelper::PlaySound("zhang");
    co_await mx::WaitSeconds(0.5);
    // 5.
    MyAudioHelper::PlaySound("add_exp");
    count += 1;
    // The bar fills for one second, the same time as the wait below, so a trophy is handed out
    // after it has arrived.
    if (progress) progress->DoProgress(static_cast<float>(count) / static_cast<float>(days), 1);
    SetText(node(), "main_canvas/root/month_result_bg/jiangbei_number", std::to_string(count));
    co_await mx::WaitSeconds(1);
    // 6. Only an exact landing pays here; the month's own pass pays what it skipped.
    if (reward_coins) {
        int trophy = -1;
        if (count == MyChallengesHelper::kTrophyDays[1])
            trophy = 1;
        else if (count == MyChallengesHelper::kTrophyDays[0])
            trophy = 0;
        else if (count == days)
            trophy = 2;
        // The paid check keeps a trophy from being handed out twice when the same count is reached
        // again.
        if (trophy >= 0 && !MyChallengesHelper::TrophyPaid(prefix, trophy)) {
            const char* pictures[3] = {"image_cup_1.png", "image_cup_2.png", "image_cup_3.png"};
            mx::Routine pay = RewardTrophy(node()->Find(kTrophyIconPath), pictures[trophy], reward_coins, trophy);
            co_await pay;
        }
    }
    // 7. Input comes back with the lock.
}

// Pays, one after another, the trophies the shown month has reached but not yet had. A month that
// passed two thresholds unpaid gets both. UpdateMonthUI does not start a second run while paying_
// is up.
mx::Routine ChallengesScene::PayReachedTrophies() {
    const Flag paying(paying_);
    // A completion started in the same frame as the drawing pays its own landing first.
    co_await mx::NextFrame();
    const mx::WaitUntil done([this] { return !completing_; });
    co_await done;
    // Read after the waits, so a page turned during them is the one that gets paid.
    const std::string prefix = month_prefix_;
    const mx::DateTime month = shown_month_;
    const int days = mx::DateTime::DaysInMonth(month.Year(), month.Month());
    const char* pictures[3] = {"image_cup_1.png", "image_cup_2.png", "image_cup_3.png"};
    for (int i = 0; i < 3; ++i) {
        // The player may have turned to another month meanwhile: only the shown one pays.
        if (prefix != month_prefix_) co_return;
        if (MyChallengesHelper::SolvedDays(prefix) < MyChallengesHelper::TrophyThreshold(i, days)) continue;
        if (MyChallengesHelper::TrophyPaid(prefix, i)) continue;
        const ScreenLock lock(this);
        // The icon is looked up anew for each trophy, because the payment before it replaced the
        // node with a clone.
        mx::Routine pay = RewardTrophy(node()->Find(kTrophyIconPath), pictures[i], reward_coins_, i);
        co_await pay;
    }
}

// Pays one trophy of the shown month, then swaps the cup for the next picture. Without a coin
// entry for reward_index it ends before anything is paid, and if PayTrophy returns false there is
// no animation.
mx::Routine ChallengesScene::RewardTrophy(mx::Node* trophy_icon, std::string string_next_trophy,
                                          std::optional<std::vector<int>> reward_coins, int reward_index) {
    if (!reward_coins || reward_index < 0 || reward_index >= static_cast<int>(reward_coins->size())) co_return;
    // 1. The mark and the coins in this frame; the icons only show them.
    mx::Node* marker = node()->Find("main_canvas/root/month_result_bg/" + std::to_string(reward_index + 1));
    const mx::Vec3 from = marker ? marker->WorldPosition() : mx::Vec3{0, 0, 0};
    if (!MyChallengesHelper::PayTrophy(month_prefix_, reward_index, this, from)) co_return;
    // The markers are bound again at once, from the counts as they stand after the payment.
    BindMarkers(MyChallengesHelper::SolvedDays(month_prefix_),
                mx::DateTime::DaysInMonth(shown_month_.Year(), shown_month_.Month()));
    co_await mx::WaitSeconds(1.5);
    mx::Weak<mx::Node> icon(trophy_icon);
    if (!icon.Get()) co_return;
    // 2.
    mx::DOScale(icon.Get(), 1.2f, 0.1f);
    co_await mx::WaitSeconds(0.1);
    if (mx::Node* i = icon.Get()) mx::DOScale(i, 0.7f, 0.2f);
    co_await mx::WaitSeconds(0.2);
    // 3.
    mx::Node* old = icon.Get();
    if (!old || !old->Parent()) co_return;
    if (auto* image = old->GetComponent<mx::Image>()) mx::DOFade(image, 0.f, 0.3f);
    // Old and new cup overlap: the old one fades out while a clone grows from 0.2 to 1.1 and then
    // settles at 1. The clone takes the old name, so kTrophyIconPath still leads to the cup once
    // the old node is destroyed.
    mx::Node* copy = WidgetCopy::Copy(*old, old->Parent());
    copy->name = old->name;
    mx::Weak<mx::Node> clone(copy);
    if (auto* image = copy->GetComponent<mx::Image>()) {
        image->SetSprite(string_next_trophy);
        image->SetAlpha(0.2f);
        mx::DOFade(image, 1.f, 0.2f);
    }
    copy->scale = {0.2f, 0.2f, 1};
    mx::DOScale(copy, 1.1f, 0.3f);
    co_await mx::WaitSeconds(0.3);
    // 4.
    if (mx::Node* c = clone.Get()) mx::DOScale(c, 1.f, 0.1f);
    co_await mx::WaitSeconds(0.1);
    // 5.
    if (mx::Node* o = icon.Get()) mx::Destroy(o);
    if (mx::Node* c = clone.Get()) c->SetAsFirstSibling();
}
