/*
 * Keeps a record of won deals for each day and builds the hub button, the trophies and the daily
 * deals on it. The table read at start-up fills challenges_play_level and reward_coins, so it must
 * be loaded before the hub button or a trophy is asked for. The day records live in GameData as a
 * list searched by day key, and the queries go through that list. PlayDailyLevel lays out a deal,
 * sets its rewards and hands the play screen a route whose callbacks replay the deal or record its
 * win. Changes to the records or trophies ask for a save at the end of the frame.
 */
#include "events/season/MyChallengesHelper.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "board/view/SolutionHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/season/ChallengesScene.hpp"
#include "events/season/DailyChallengesData.hpp"
#include "events/season/EventHomeButton.hpp"
#include "events/season/EventIntroStep.hpp"
#include "events/season/EventScreenScope.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/RoundClock.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySystemHelper.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StatisticsHelper.hpp"

namespace {

constexpr std::string_view kTag = "[Challenges]";

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void MyChallengesHelper::ParseConfig(std::string_view text) {
    // Cleared before reading, so a short table can't leave values from an earlier load. Level 0
    // leaves the calendar open to every player, while the empty reward_coins makes PayTrophy
    // refuse.
    challenges_play_level = 0;
    reward_coins.reset();
    // Empty lines are dropped, so the row numbers below count only lines with text.
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "challenges_config.csv"});
    if (reader.LineCount() < 4) {
        mx::log::Errorf("{} table has {} lines, 4 expected; the calendar has no trophies", kTag, reader.LineCount());
        return;
    }
    challenges_play_level = reader.Row(0).Int(1);
    reward_coins.emplace();
    // Rows 1 to 3 land at entries 0 to 2, the same index the trophy methods take: row 3 holds the
    // coins for solving the whole month.
    for (std::size_t line = 1; line <= 3; ++line) reward_coins->push_back(reader.Row(line).Int(1));
}

void MyChallengesHelper::LoadTables() {
    auto text = TableAsset::Text("challenges_config.csv");
    if (!text) {
        mx::log::Errorf("{} challenges_config.csv is missing; the calendar has no trophies", kTag);
        challenges_play_level = 0;
        reward_coins.reset();
        return;
    }
    ParseConfig(*text);
}

mx::Routine MyChallengesHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

// --- the hub ---

void MyChallengesHelper::UpdateChallenges(HomeScene* home_scene) {
    EventHomeButton button(home_scene, kButtonPath, kTag);
    // Each refresh starts without the old handler and then sets just one of the two below, so a
    // button that has unlocked since loses its toast.
    button.ClearClick();
    const int wins = StatisticsHelper::PlayWinNumber();
    if (wins < challenges_play_level) {
        button.SetChildShown("lock", true);
        // With a play level of 10 and 7 wins the toast asks for 3 more. The number is captured by
        // value and stays as it was until the next refresh.
        const int missing = challenges_play_level - wins;
        button.OnClick([missing] {
            scenebinding::ButtonSound();
            MemoryStringExtensions::showAsToast(
                mx::Formatter::Format(scenebinding::Text("win_more_deals_to_unlock"), missing));
        });
        return;
    }
    button.SetChildShown("lock", false);
    button.OnClick([] { OpenChallengesScene(); });
}

void MyChallengesHelper::OpenChallengesScene() {
    EventHomeButton::Open<ChallengesScene>(string_assetbundle, std::string(kScene), {}, 0.8f,
                                           [](ChallengesScene* scene) {
                                               // The scope begins before StartChallenges, because
                                               // the callback passed there looks it up to release
                                               // it.
                                               EventScreenScope::Begin(scene);
                                               // The callback holds the screen weakly, since it may
                                               // run when the screen is already gone.
                                               mx::Weak<ChallengesScene> weak(scene);
                                               scene->StartChallenges(reward_coins, [weak] {
                                                   if (EventScreenScope* scope = EventScreenScope::Of(weak.Get()))
                                                       scope->Release();
                                               });
                                           });
}

bool MyChallengesHelper::OpenChallenges() {
    EventIntroStep::Intro intro;
    // Refreshes the button first, so the tutorial points at its current state, then asks for the
    // tutorial only when the wins suffice and it was not done before.
    intro.refresh = [](HomeScene* hub) {
        UpdateChallenges(hub);
        return StatisticsHelper::PlayWinNumber() >= challenges_play_level && !GameData::Get().challenge_tutorial;
    };
    intro.button_path = std::string(kButtonPath);
    intro.arrow_angle = kTutorialArrowAngle;
    intro.arrow_position = kTutorialArrowPosition;
    intro.tapped = [] {
        // Set on the tap and not when the tutorial starts, so a tutorial left without a tap is
        // offered again.
        GameData::Get().challenge_tutorial = true;
        GameData::SaveAtEndOfFrame();
    };
    return EventIntroStep::Run(intro);
}

// --- the day records ---

DailyChallengesData* MyChallengesHelper::Find(mx::DateTime day) {
    const std::string key = RoundClock::DayKey(day);
    // The result points into the list itself. Adding a record can move the list's storage, so
    // don't keep the pointer across a push_back.
    for (DailyChallengesData& record : GameData::Get().daily_challenges_datas)
        if (record.string_date == key) return &record;
    return nullptr;
}

bool MyChallengesHelper::PlayAvailable(mx::DateTime day) {
    return PlayAvailable(day, MySystemHelper::Now());
}

bool MyChallengesHelper::PlayAvailable(mx::DateTime day, mx::DateTime now) {
    // Today needs no record. Any other day, a future one included, needs a record with unlocked
    // set; having played it is not enough.
    if (day.Date() == now.Date()) return true;
    const DailyChallengesData* record = Find(day);
    return record && record->unlocked;
}

bool MyChallengesHelper::DailySolved(mx::DateTime day) {
    const DailyChallengesData* record = Find(day);
    // Three entries mean three different deals, because record_win never adds the same play_level
    // twice.
    return record && record->levels.size() == 3;
}

bool MyChallengesHelper::DailySolvedByLevel(mx::DateTime day, int play_level) {
    const DailyChallengesData* record = Find(day);
    return record && Contains(record->levels, play_level);
}

int MyChallengesHelper::WonDeals(mx::DateTime day) {
    const DailyChallengesData* record = Find(day);
    return record ? static_cast<int>(record->levels.size()) : 0;
}

void MyChallengesHelper::AppendDateTime(mx::DateTime day) {
    if (DailyChallengesData* record = Find(day)) {
        // An existing record keeps its won deals; only the flag changes.
        record->unlocked = true;
    } else {
        DailyChallengesData made;
        made.string_date = RoundClock::DayKey(day);
        made.unlocked = true;
        GameData::Get().daily_challenges_datas.push_back(std::move(made));
    }
    GameData::SaveAtEndOfFrame();
}

int MyChallengesHelper::SolvedDays(std::string_view month_prefix) {
    int solved = 0;
    for (const DailyChallengesData& record : GameData::Get().daily_challenges_datas) {
        // Same rule as DailySolved: a record with deals 1 and 2 is skipped, one with all three
        // counts.
        if (!record.string_date.starts_with(month_prefix) || record.levels.size() <= 2) continue;
        // A key that names no day is no solved day.
        if (!RoundClock::ParseDayKey(record.string_date)) continue;
        ++solved;
    }
    return solved;
}

// --- trophies ---

std::string MyChallengesHelper::TrophyMark(std::string_view month_prefix, int index) {
    // The mark counts from 1, so index 2 ends in ":3". Marks are saved, and a changed format would
    // make paid trophies payable again.
    return std::string(month_prefix) + ":" + std::to_string(index + 1);
}

bool MyChallengesHelper::TrophyPaid(std::string_view month_prefix, int index) {
    const auto& marks = GameData::Get().daily_challenge_trophies;
    return std::find(marks.begin(), marks.end(), TrophyMark(month_prefix, index)) != marks.end();
}

int MyChallengesHelper::TrophyThreshold(int index, int days_in_month) {
    // For a month of 30 days the thresholds are 10, 20 and 30. The index must not be negative, as
    // it goes straight into the array.
    return index < 2 ? kTrophyDays[index] : days_in_month;
}

// The solved days are not checked here, so the caller must compare SolvedDays with TrophyThreshold
// first. A trophy worth 0 coins is still marked and returns true.
bool MyChallengesHelper::PayTrophy(std::string_view month_prefix, int index, BaseScene* scene, mx::Vec3 from) {
    if (!reward_coins || index < 0 || index >= static_cast<int>(reward_coins->size())) return false;
    if (TrophyPaid(month_prefix, index)) return false;
    const int coins = (*reward_coins)[static_cast<std::size_t>(index)];
    GameData::Get().daily_challenge_trophies.push_back(TrophyMark(month_prefix, index));
    // The bursts credit in the call: the coins and the mark reach storage in one save.
    if (coins > 0) {
        if (scene)
            PassLevelHelper::AppendCoins(scene, from, from, coins, 1);
        else
            BoosterHelper::RecordBoosterCoins(coins, 1, true);
    }
    GameData::SaveAtEndOfFrame();
    mx::log::Infof("{} trophy {} of {} paid: {} coins", kTag, index + 1, month_prefix, coins);
    return true;
}

// --- a daily deal ---

bool MyChallengesHelper::PlayDailyLevel(mx::DateTime day, int play_level) {
    // Cut to midnight once, so the layout, the record key and the callbacks below all use the same
    // day whatever time was passed in.
    day = day.Date();
    if (SolutionHelper::lists.daily_solitaire_datas.empty()) {
        mx::log::Errorf("{} there are no daily deals; deal {} of {} is not dealt", kTag, play_level,
                        RoundClock::DayKey(day));
        return false;
    }
    // 1.
    MyAquariumHelper::UpdateVisable(true);
    // 2.
    std::optional<SolitaireStart> start = SolutionHelper::DailySolitaireStart(board::DateTime{day.Ticks()}, play_level);
    // Leaving here comes before NewGame, so a deal that can't be laid out is not passed to the
    // statistics as a new game.
    if (!start) {
        mx::log::Errorf("{} deal {} of {} cannot be laid out", kTag, play_level, RoundClock::DayKey(day));
        return false;
    }
    // 3.
    StatisticsHelper::NewGame(*start);
    MyAquariumHelper::StartPlay();
    // 4. Fixed now: an event that opens during the deal gets nothing from it.
    start->coin = MySolitaireHelper::kDealCoins;
    start->exp = MySolitaireHelper::kDealExperience;
    // Each event is asked separately; one that is not available leaves its field as the layout
    // made it.
    if (MyBattlePassHelper::Available())
        start->battle_pass_reward_number = MyBattlePassHelper::GetLevelCompleteReward();
    if (PuzzleHelper::Available()) start->puzzle_reward_number = PuzzleHelper::GetLevelCompleteReward();
    if (LuckyCardHelper::Available()) start->lucky_card_number = 1;
    if (SaveFishHelper::Available()) start->save_fish_number = 1;
    // 5.
    if (!Find(day)) {
        // The day gets its record when the deal starts, with no wins yet, so WonDeals stays 0
        // until record_win runs.
        DailyChallengesData made;
        made.string_date = RoundClock::DayKey(day);
        GameData::Get().daily_challenges_datas.push_back(std::move(made));
        GameData::SaveAtEndOfFrame();
    }
    // 6.
    MySolitaireHelper::DealRoute route;
    // A replay goes through the whole method again, so its event rewards follow what is available
    // at that moment.
    route.replay = [day, play_level] { PlayDailyLevel(day, play_level); };
    // A replay (won already that day) pays again and records nothing.
    route.record_win = [day, play_level] {
        // Looked up again at the win instead of captured, because the list may have grown during
        // the deal and moved its records.
        DailyChallengesData* record = Find(day);
        if (!record) {
            // Without a record the win would have nowhere to go, so one is made here, still not
            // unlocked.
            GameData::Get().daily_challenges_datas.push_back({RoundClock::DayKey(day), {}, false});
            record = &GameData::Get().daily_challenges_datas.back();
        }
        // Keeps each deal in the list once, which the size checks for a solved day rely on.
        // Leaving here also keeps daily_challenge_date unchanged on a repeated win.
        if (Contains(record->levels, play_level)) return;
        record->levels.push_back(play_level);
        // Holds the day of the deal, not the day it was won: a late win on an earlier day stores
        // that earlier midnight.
        GameData::Get().daily_challenge_date = day.Ticks();
        GameData::SaveAtEndOfFrame();
    };
    route.rate = false;
    route.replay_scene = std::string(kReplayScene);
    route.give_up_cancel = [] { MySolitaireHelper::NavigationHomeWithoutRewards(); };
    MySolitaireHelper::PlayRoutedLevel(*start, std::move(route));
    return true;
}

void MyChallengesHelper::ResetForTests() {
    // The same state a missing table leaves.
    challenges_play_level = 0;
    reward_coins.reset();
}
