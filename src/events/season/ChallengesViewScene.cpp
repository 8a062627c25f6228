/*
 * Shows one day's three deals and routes its buttons. StartChallenges keeps the day, binds the two
 * ways of closing and draws the date, then UpdatePlayLevel sets up each deal's row, whose taps end
 * in Choose. Closing and playing share chosen_, so once one is accepted, later taps and Esc do
 * nothing.
 */
#include "events/season/ChallengesViewScene.hpp"

#include <string>

#include "engine/Culture.hpp"
#include "engine/Node.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

void ChallengesViewScene::StartChallenges(mx::DateTime date_time) {
    day_ = date_time.Date();
    // 1.
    OnClick(node(), kClosePath, [this] {
        if (chosen_) return;
        chosen_ = true;
        MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    });
    OnEscClick = [this] {
        if (chosen_) return;
        chosen_ = true;
        MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    };
    // Without a localization table the date falls back to US English. Month() counts from 1 and
    // month_names from 0, hence the minus one: 5 March reads "March 5", or "3月5日" in zh-CN.
    auto table = LocalizationHelper::Get(LocalizationHelper::kDefaultRegion);
    const mx::Culture& culture = table ? table->GetCultureInfo() : mx::Culture::EnUs();
    const std::string day = std::to_string(day_.Day());
    SetText(node(), "main_canvas/root/BackGround/date_label",
            culture.name == "zh-CN" ? std::to_string(day_.Month()) + "月" + day + "日"
                                    : std::string(culture.month_names[static_cast<std::size_t>(day_.Month() - 1)]) +
                                          " " + day);
    // 2.
    for (int n = 1; n <= 3; ++n) UpdatePlayLevel(day_, n);
}

void ChallengesViewScene::UpdatePlayLevel(mx::DateTime date_time, int play_level) {
    const std::string row = "main_canvas/root/button_layouts/play_daily_" + std::to_string(play_level);
    const bool won = MyChallengesHelper::DailySolvedByLevel(date_time, play_level);
    SetActive(node(), row + "/solved_button", won);
    SetActive(node(), row + "/play_button", !won);
    // Both buttons are bound whichever is showing, and both lead to Choose, so a won deal can be
    // picked again.
    for (const char* button : {"/solved_button", "/play_button"})
        OnClick(node(), row + button, [this, play_level] { Choose(play_level); });
}

void ChallengesViewScene::Choose(int play_level) {
    if (chosen_) return;
    // Set before the call, so a second tap arriving while the deal is being started is ignored; it
    // stays set on success.
    chosen_ = true;
    // Nothing dealt (no daily deals): the view stays and answers again.
    if (!MyChallengesHelper::PlayDailyLevel(day_, play_level)) chosen_ = false;
}
