/*
 * Shows the statistics of one tab at a time, where the tab number 0, 1 or 2 is also the aggregate
 * type it reads. Opening shifts the layout for the top screen offset, makes sure the aggregates
 * exist, wires the buttons and shows tab 0. Each tab change then rewrites the number rows and
 * rebuilds the list of best wins from GameData. The rows take their records from the aggregates,
 * while the list comes from the kept results.
 */
#include "screens/StatisticsScene.hpp"

#include <algorithm>
#include <climits>

#include "app/GameData.hpp"
#include "engine/DateTime.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "framework/StringExtension.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIComplex.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StatisticsHelper.hpp"

using namespace scenebinding;

namespace {

constexpr std::string_view kRows = "main_canvas/root/statistics_background/";
constexpr std::string_view kList =
    "main_canvas/root/statistics_view_background/statistics_view/viewport/content";
constexpr std::string_view kTabs[] = {"total_button", "normall_button", "three_button"};

// The index is not checked here; callers pass 0 to 2.
std::string TabPath(int tab) {
    return "main_canvas/root/title_background/button_layouts/" + std::string(kTabs[tab]);
}

void SetRow(mx::Node* root, std::string_view row, const std::string& text) {
    SetText(root, std::string(kRows) + std::string(row) + "/number_label", text);
}

// A count kept as "no win yet" (2147483647) or damaged below 0 has nothing to show.
std::string CountText(int value) {
    if (value < 0 || value == INT_MAX) return "--";
    return StringExtension::ToLongString(value);
}

// The pointer leads into the vector held by GameData, so use it at once and do not keep it across
// calls that may add or clear aggregates. Null means no aggregate has that type.
const SolitaireResultPolymeric* Aggregate(int type) {
    for (const auto& a : StatisticsHelper::PolymericSolitaireResults())
        if (a.type == type) return &a;
    return nullptr;
}

}  // namespace

StatisticsScene* StatisticsScene::OpenStatistics(std::function<void()> close_action) {
    auto* scene = MySceneManager::GetDefault()->Popup<StatisticsScene>(
        kTemplate, &SceneEffects::ScaleFadeInEffect, {}, {}, BackgroundHelper::default_gray_color);
    // On failure close_action is dropped without being called, so a caller that waits for it must
    // check for null.
    if (!scene) {
        mx::log::Error("[Statistics] the statistics screen cannot be opened");
        return nullptr;
    }
    scene->StartStatistics(std::move(close_action));
    return scene;
}

// Minutes are not split into hours: 3725 seconds give 62 and 5, shown as "62:05".
std::string StatisticsScene::TimeText(int seconds) {
    if (seconds < 0 || seconds == INT_MAX) return "--";
    return mx::Formatter::Format("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

// A negative tick count is raised to 0 before the conversion.
std::string StatisticsScene::DateText(std::int64_t ticks) {
    const mx::DateTime at = mx::DateTime::FromTicks(std::max<std::int64_t>(0, ticks));
    return mx::Formatter::Format("{0}-{1}-{2}", at.Year(), at.Month(), at.Day());
}

void StatisticsScene::StartStatistics(std::function<void()> close_action) {
    close_action_ = std::move(close_action);
    mx::Node* root = node();
    // With a top offset of 80 this is 40: the three backgrounds move down by 40. The list view
    // then loses 40 of its height and moves back up by 20, so with a centred pivot its top edge
    // ends 40 lower and its bottom edge does not move.
    const float offset = ScreenSizeHelper::ScreenOffsetTop() * 0.5f;
    for (const char* path :
         {"main_canvas/root/statistics_background", "main_canvas/root/statistics_view_background",
          "main_canvas/root/middlle_background"}) {
        if (mx::Node* n = root->Find(path)) n->position.y -= offset;
    }
    if (mx::Node* view = root->Find("main_canvas/root/statistics_view_background")) {
        // Its bottom edge stays where it was: the view gets shorter instead.
        view->size.y -= offset;
        view->position.y += offset * 0.5f;
    }
    // The order matters: missing aggregates must be rebuilt from the full list before the next
    // call cuts it to ten wins per mode.
    StatisticsHelper::PolymericSolitaireResults();
    StatisticsHelper::ReduceSolitaireResults();
    for (int tab = 0; tab < 3; ++tab)
        OnClick(root, TabPath(tab), [this, tab] {
            ButtonSound();
            ShowTab(tab);
        });
    OnClick(root, "main_canvas/root/title_background/close_button", [this] { Close(); });
    ShowTab(0);
}

void StatisticsScene::ShowTab(int tab) {
    // Values outside the range fall back to the nearest tab, which keeps the lookups by tab_ below
    // valid.
    tab_ = std::clamp(tab, 0, 2);
    mx::Node* root = node();
    for (int t = 0; t < 3; ++t)
        if (mx::Node* n = root->Find(TabPath(t)))
            if (auto* complex = n->GetComponent<UIComplex>()) complex->SetState(t != tab_);

    const GameData& data = GameData::Get();
    std::vector<SolitaireResult> results;
    // Tab 0 takes both modes; tab 1 keeps results whose flag is false, tab 2 those whose flag is
    // true.
    for (const SolitaireResult& r : data.solitaire_results)
        if (tab_ == 0 || r.three_hand_mode_setting == (tab_ == 2)) results.push_back(r);
    const int started = tab_ == 0   ? data.three_play_count + data.normal_play_count
                        : tab_ == 1 ? data.normal_play_count
                                    : data.three_play_count;
    SetRow(root, "total_play", mx::Formatter::Format("{0}", std::max(0, started)));
    const SolitaireResultPolymeric* aggregate = Aggregate(tab_);
    // Without a kept win the aggregate's minimums may still be INT_MAX and its maximum 0, so the
    // rows show dashes instead of reading it.
    if (results.empty() || !aggregate) {
        for (const char* row : {"total_win", "play_score", "play_moves", "total_times"})
            SetRow(root, row, "--");
        SetRow(root, "play_time", "--:--");
    } else {
        SetRow(root, "total_win",
               aggregate->play_count < 0 ? "--" : mx::Formatter::Format("{0}", aggregate->play_count));
        SetRow(root, "play_score", CountText(aggregate->max_play_score));
        SetRow(root, "play_time", TimeText(aggregate->min_play_second));
        SetRow(root, "play_moves", CountText(aggregate->min_play_moves));
        SetRow(root, "total_times", TimeText(aggregate->sum_play_second));
    }

    mx::Node* list = root->Find(kList);
    if (!list) return;
    // Cleared before the check for an empty tab, or the rows of the previous tab would stay on
    // screen.
    TransformExtension::DestroyChild(list);
    if (results.empty()) return;
    // The stored list is grouped by draw mode, draw one first, so tab 0 needs its own sort to mix
    // both modes by score.
    std::stable_sort(results.begin(), results.end(), [](const SolitaireResult& a, const SolitaireResult& b) {
        return a.play_score > b.play_score;
    });
    auto item = LoaderHelper::GetAsset<mx::Template>(kItemTemplate);
    if (!item) {
        mx::log::Errorf("[Statistics] no {} template; the best wins are not listed", kItemTemplate);
        return;
    }
    // Tab 0 can hold up to 20 kept wins, ten per mode, of which the best ten are listed.
    const int rows = std::min<int>(kListed, static_cast<int>(results.size()));
    for (int n = 1; n <= rows; ++n) {
        const SolitaireResult& r = results[static_cast<std::size_t>(n - 1)];
        mx::Node* row = item->Instantiate(list);
        SetText(row, "rank_background/label", mx::Formatter::Format("{0}", n));
        SetText(row, "play_daily_label", DateText(r.play_ticks));
        SetText(row, "play_time_label", TimeText(r.play_second));
        SetText(row, "play_score_label", StringExtension::ToLongString(r.play_score));
        // Ranks 1 to 3 each show their own medal node; from rank 4 on the numbered badge takes its
        // place.
        for (int medal = 1; medal <= 3; ++medal) SetActive(row, "rank_" + std::to_string(medal), n == medal);
        SetActive(row, "rank_background", n > 3);
    }
}

void StatisticsScene::Close() {
    // Lets a second tap during the closing pass without effect, so close_action_ runs at most
    // once.
    if (closing_) return;
    closing_ = true;
    MySceneManager::GetDefault()->Close(this);
    if (close_action_) close_action_();
}
