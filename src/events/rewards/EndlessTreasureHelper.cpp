/*
 * Turns a text table into the event's shared config, then answers from that config and the saved
 * record which item comes next, which page shows it and how long it still cools down. The saved
 * reward_index drives all of this: a claim moves it on, and table, loop, page and row number are
 * worked out from it. LoadTables has to run before the rest, since an empty config makes the
 * lookups and the hub button refuse. On the hub, the refresh starts or renews the round first, and
 * the queue step then chooses between the tutorial, the daily opening and nothing.
 */
#include "events/rewards/EndlessTreasureHelper.hpp"

#include <algorithm>
#include <cctype>

#include "app/GameData.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/DateTime.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "events/rewards/EndlessTreasureData.hpp"
#include "events/rewards/EndlessTreasureScene.hpp"
#include "events/rewards/RewardScreens.hpp"
#include "framework/BundleHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/ShellStoreHelper.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/TutorialHelper.hpp"

// Columns are index, type, amount, video flag and cool-down in minutes. The indexes run 1 to 5
// because CurrentIndex restarts at 1 once the table is used up, and rows compare their own index
// with that number.
const std::array<EndlessTreasureItemConfig, 5> EndlessTreasureHelper::kLoopItems = {{
    {1, 1, 15, false, 0},
    {2, 2, 3, true, 2},
    {3, 1, 35, true, 2},
    {4, 2, 3, true, 2},
    {5, 1, 50, true, 2},
}};

namespace {

// Accepts "true" in any letter case with blanks around it; another word, "1" or an empty cell
// counts as false.
bool IsTrueWord(std::string_view text) {
    text = mx::TableReader::TrimView(text);
    if (text.size() != 4) return false;
    const char* word = "true";
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast matters because std::tolower is undefined for a negative char, which a
        // non-ASCII byte can be.
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

}  // namespace

// The pick is fixed by the round number, so the screen and the claim get the same fish within a
// round without storing it.
void EndlessTreasureConfig::RandomFish(int round_number) {
    if (string_fishes.empty()) return;
    // Adding count before the second modulo keeps the index in range for negative rounds: with 3
    // fish, round 4 gives 1 and round -1 gives (-1 + 3) % 3 = 2.
    const int count = static_cast<int>(string_fishes.size());
    string_fish = string_fishes[static_cast<std::size_t>(((round_number % count) + count) % count)];
}

// Expects three settings rows, one row that is not read, the numbered items, an end row and then
// the fish row. Faults are collected rather than returned at once, and the first one found is the
// one logged.
EndlessTreasureConfig EndlessTreasureHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "endless treasure table"});
    EndlessTreasureConfig config;
    config.duration_days = reader.Row(0).Int(1);
    config.play_level = reader.Row(1).Int(1);
    config.collect_number = reader.Row(2).Int(1);
    const char* fault = nullptr;
    std::size_t line = 4;
    // The first row whose first cell is not an integer ends the item list, so the end row needs no
    // particular word.
    for (; line < reader.LineCount() && reader.Row(line).IsInt(0); ++line) {
        const mx::TableRow row = reader.Row(line);
        EndlessTreasureItemConfig item{row.Int(0), row.Int(1), row.Int(2), IsTrueWord(row.Cell(3)),
                                       row.Float(4)};
        // The current item and the pages are found by this number.
        if (item.index != static_cast<int>(config.endless_treasure_configs.size()) + 1) {
            // Reading goes on after this fault, but the later checks leave a fault that is already
            // set alone, so this message is the one reported.
            fault = "its items are not numbered 1, 2, 3, ... in order";
        }
        config.endless_treasure_configs.push_back(item);
    }
    // The row that stopped the loop is the end row, and the fish follow it: five items in rows 4
    // to 8 stop the loop at 9 and put the fish in row 10.
    const std::size_t fish_line = line + 1;
    if (fish_line < reader.LineCount()) {
        const mx::TableRow row = reader.Row(fish_line);
        for (std::size_t c = 0; c < row.CellCount(); ++c) {
            // Blank cells are skipped, so a trailing separator does not become a fish without a
            // name.
            if (!row.TrimmedCell(c).empty()) config.string_fishes.emplace_back(row.TrimmedCell(c));
        }
    }
    if (fault == nullptr && reader.LineCount() < 4) fault = "its settings are missing";
    if (fault == nullptr && fish_line >= reader.LineCount())
        fault = "the end line or the fish line is missing";
    if (fault == nullptr && config.string_fishes.empty()) fault = "it names no fish";
    // The screen fills a new page only when the claim count reaches a multiple of five, so a
    // shorter last page would never be turned. Zero items pass here and are caught by the check
    // for an empty list further down.
    if (fault == nullptr && config.endless_treasure_configs.size() % 5 != 0) {
        fault = "its item count is not a multiple of 5";
    }
    if (fault == nullptr && config.collect_number < 1) fault = "its collect bar holds nothing";
    if (fault == nullptr && config.duration_days < 1) fault = "its rounds last less than a day";
    if (fault == nullptr && config.endless_treasure_configs.empty()) fault = "it has no item";
    if (fault != nullptr) {
        mx::log::Errorf("[EndlessTreasure] table unreadable: {}; the event stays closed", fault);
        // The half-read config is dropped as a whole, so callers see either a full table or one
        // that Usable refuses.
        return {};
    }
    return config;
}

void EndlessTreasureHelper::LoadTables() {
    GameData& data = GameData::Get();
    // The name is picked once and then kept in the game data, so a player whose event had already
    // started stays on one table and a new player on the other, even after the new player's event
    // starts.
    if (data.string_endless_config.empty()) {
        const bool started = data.endless_treasure_data && data.endless_treasure_data->endless_treasure_start;
        data.string_endless_config = started ? "endless_treasure_config" : "endless_treasure_config_1";
    }
    // Cleared before the checks, so each early return below leaves an empty config instead of the
    // table from an earlier load.
    endless_treasure_config = EndlessTreasureConfig{};
    if (!mx::FileHelper::IsSafeRelativePath(data.string_endless_config)) {
        // The saved name only ever picks a shipped table; anything else is not looked up.
        mx::log::Errorf(
            "[EndlessTreasure] saved table name \"{}\" is not a table name; the event stays closed",
            data.string_endless_config);
        return;
    }
    auto text = TableAsset::Text(data.string_endless_config + ".csv");
    if (!text) {
        mx::log::Errorf("[EndlessTreasure] table {}.csv is missing; the event stays closed",
                        data.string_endless_config);
        return;
    }
    endless_treasure_config = ParseConfig(*text);
}

mx::Routine EndlessTreasureHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

// The pointer leads into the shared config or the loop array, so it must not be kept across a
// reload of the tables. With 10 table items, index 9 is the last of them and index 12 gives 12 % 5
// = 2, the third loop item.
const EndlessTreasureItemConfig* EndlessTreasureHelper::GetItem(int reward_index) {
    const auto& items = endless_treasure_config.endless_treasure_configs;
    // The fish list stands for "a table was read"; without this test an empty config would fall
    // through to the loop items and pay them out.
    if (endless_treasure_config.string_fishes.empty() || reward_index < 0) return nullptr;
    const auto at = static_cast<std::size_t>(reward_index);
    if (at < items.size()) return &items[at];
    return &kLoopItems[at % kLoopItems.size()];
}

bool EndlessTreasureHelper::Usable() {
    const EndlessTreasureConfig& c = endless_treasure_config;
    return !c.string_fishes.empty() && !c.endless_treasure_configs.empty() && c.duration_days >= 1 &&
           c.collect_number >= 1;
}

int EndlessTreasureHelper::CurrentIndex(int reward_index, int item_count) {
    const int r = std::max(0, reward_index);
    // With 10 items, 9 claims give 10, the last table row; 10 claims give 1 and 12 give 3, numbers
    // within the loop page.
    return r > item_count - 1 ? (r % kPage) + 1 : r + 1;
}

// Goes by the same limit as CurrentIndex, so the page handed out contains the index that function
// returns.
std::vector<EndlessTreasureItemConfig> EndlessTreasureHelper::PageItems(int reward_index) {
    const auto& items = endless_treasure_config.endless_treasure_configs;
    const int n = static_cast<int>(items.size());
    const int r = std::max(0, reward_index);
    if (r > n - 1) return {kLoopItems.begin(), kLoopItems.end()};
    // Integer division finds the page start: 7 claims give p = 5, which selects the items numbered
    // 6 to 10.
    const int p = (r / kPage) * kPage;
    std::vector<EndlessTreasureItemConfig> page;
    for (const EndlessTreasureItemConfig& item : items)
        if (item.index >= p + 1 && item.index <= p + kPage) page.push_back(item);
    return page;
}

// time_string holds the ticks of the claim that started the wait, and 0 means no wait is pending.
// With a cooling_time of 2 and a claim 30 seconds ago, 90 seconds are left.
double EndlessTreasureHelper::CoolingLeft(const EndlessTreasureItemConfig& item, std::int64_t time_string,
                                          std::int64_t now_ticks) {
    if (item.cooling_time <= 0 || time_string == 0) return 0;
    const double end = static_cast<double>(time_string) +
                       static_cast<double>(item.cooling_time) * static_cast<double>(mx::TimeSpan::kTicksPerMinute);
    const double left = (end - static_cast<double>(now_ticks)) / static_cast<double>(mx::TimeSpan::kTicksPerSecond);
    return std::max(0.0, left);
}

// Checks neither the cool-down nor the video; the screen does that before it calls. A null result
// means that nothing in the record has changed.
std::optional<EndlessTreasureHelper::Claimed> EndlessTreasureHelper::Claim(EndlessTreasureData& data,
                                                                           std::int64_t now_ticks) {
    const EndlessTreasureItemConfig* current = GetItem(data.reward_index);
    if (!current || !Usable()) return std::nullopt;
    // The item is copied before reward_index moves. The next item is also looked up before that
    // step, hence the + 1. In the loop, claiming item 1 starts the two-minute wait of item 2,
    // while claiming item 5 clears the time because item 1 has no wait.
    Claimed claimed{*current, false};
    // 3. The next item's cool-down counts from this claim.
    if (const EndlessTreasureItemConfig* next = GetItem(data.reward_index + 1); next && next->cooling_time > 0)
        data.time_string = now_ticks;
    else
        data.time_string = 0;
    // 4.
    data.reward_index += 1;
    // 5. Paid now, saved this frame; the flight only shows it.
    const int amount = std::max(0, claimed.item.booster_number);
    switch (claimed.item.type) {
        case 1:
            // The last argument holds back the counter update; the screen sends it with
            // BoosterInvoke when the icons land.
            BoosterHelper::RecordBooster(BoosterHelper::kCoins, amount, 1, false);
            break;
        case 2:
            BoosterHelper::RecordBooster(BoosterHelper::kShell, amount, 1, false);
            break;
        case 3:
            data.select_number = std::max(0, data.select_number) + amount;
            // The bar counts as full at or above the goal, so points beyond it are not lost: 8
            // held plus 5 against a goal of 10 fills it.
            if (data.select_number >= endless_treasure_config.collect_number) {
                // Sets the fish in the shared config, which the screen's callbacks fall back on
                // when the screen itself has gone.
                endless_treasure_config.RandomFish(data.round_number);
                if (!endless_treasure_config.string_fish.empty()) {
                    claimed.fish = true;
                    GameData::Get().reset_fishes.push_back(endless_treasure_config.string_fish);
                }
            }
            break;
        // The count and the cool-down have already moved on, so an unknown type uses up its item
        // without a reward and the chain does not get stuck on it.
        default:
            mx::log::Warningf("[EndlessTreasure] item {} has type {}, which pays nothing", claimed.item.index,
                              claimed.item.type);
            break;
    }
    // One save covers the count, the cool-down and the credit.
    GameData::SaveAtEndOfFrame();
    return claimed;
}

// Runs again whenever the hub opening step is tried and after the screen closes, so each step has
// to bear repeating.
void EndlessTreasureHelper::UpdateEndlessTreasure(HomeScene* home_scene) {
    // 1.
    const mx::DateTime now = MySystemHelper::Now();
    const int wins = StatisticsHelper::PlayWinNumber();
    // 2.
    mx::Node* button = home_scene ? home_scene->node()->Find(kButtonPath) : nullptr;
    // Without the button no round is started or renewed either.
    if (!button) return;
    // 3.
    if (!Usable() || wins < endless_treasure_config.play_level) {
        // Leaving here keeps the record untouched, so a player below the required wins has no
        // round running out unseen.
        button->SetActive(false);
        return;
    }
    GameData& game = GameData::Get();
    const std::int64_t length = static_cast<std::int64_t>(endless_treasure_config.duration_days) *
                                mx::TimeSpan::kTicksPerDay;
    // 4.
    if (!game.endless_treasure_data || !game.endless_treasure_data->endless_treasure_start) {
        EndlessTreasureData fresh;
        fresh.endless_treasure_start = true;
        fresh.round_number = -1;
        // The first round is opened by the same call that renews later ones, with its end one full
        // length from now.
        fresh.NextRound(now.Ticks() + length);
        game.endless_treasure_data = fresh;
    }
    // Taken after the block above, which may have just created the record. An expired round is
    // renewed from the present moment, not from its old end: with 3-day rounds, one that ended on
    // day 10 and is seen on day 14 now ends on day 17.
    EndlessTreasureData& data = *game.endless_treasure_data;
    // 5.
    if (data.limit_ticks < now.Ticks()) data.NextRound(now.Ticks() + length);
    // A clock set back leaves a cool-down starting in the future: it starts again now.
    if (data.time_string > now.Ticks()) data.time_string = now.Ticks();
    // GetItem returns nothing for a negative index, so a bad saved value would leave the event
    // without a current item.
    data.reward_index = std::max(0, data.reward_index);
    data.select_number = std::max(0, data.select_number);
    GameData::SaveAtEndOfFrame();
    // 6. The countdown shows the round as it stands now, renewed or not.
    if (mx::Node* label = button->Find("remain_label")) {
        auto* countdown = label->GetComponent<UIRemainLabel>();
        if (!countdown) countdown = label->AddComponent<UIRemainLabel>();
        mx::Weak<mx::Node> weak_button(button);
        // When the round runs out on the hub the button is only hidden; the renewal waits for the
        // next call of this function.
        countdown->SetString(data.limit_ticks, [weak_button] {
            if (mx::Node* b = weak_button.Get()) b->SetActive(false);
        });
    }
    // 7.
    if (auto* b = button->GetComponent<mx::Button>()) {
        // Without this, each refresh would add another listener and one tap would open the screen
        // several times.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([] { ViewEndlessTreasure([] { CloseAction(false); }); });
    }
}

// The hub is refreshed before the queue goes on, so the next step finds the button and its
// countdown up to date. If no hub is found, the refresh gets null and does nothing.
void EndlessTreasureHelper::CloseAction(bool resume_queue) {
    UpdateEndlessTreasure(dynamic_cast<HomeScene*>(PassLevelHelper::FindHub()));
    // True only when the screen was opened as a queue step; a tap on the button did not come from
    // the queue and must not advance it.
    if (resume_queue) MyStackHelper::UpdateStack();
    if (BoosterHelper::GetBoosterNumber(BoosterHelper::kShell) > 0) ShellStoreHelper::AppendOpenShellStoreScene();
}

// close_action is handed to the screen and runs from its close button; when this returns early it
// is not called.
void EndlessTreasureHelper::ViewEndlessTreasure(std::function<void()> close_action) {
    if (!Usable() || !GameData::Get().endless_treasure_data) return;
    BundleHelper::LoadingAssetBundle(std::string(kAssetBundle), [close_action = std::move(close_action)]() -> BaseScene* {
        auto* scene = MySceneManager::GetDefault()->Popup<EndlessTreasureScene>(
            kScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
        if (!scene) return nullptr;
        RewardScreens::CoverHub(scene);
        // The config is read when the bundle has loaded, not at the tap.
        scene->StartEndlessTreasureScene(endless_treasure_config, close_action);
        return scene;
    });
}

// True means that a step was put in the queue, and that step is then responsible for moving the
// queue on.
bool EndlessTreasureHelper::OpenEndlessTreasure() {
    // 1. With no hub there is nothing to show.
    auto* hub = dynamic_cast<HomeScene*>(PassLevelHelper::FindHub());
    if (!hub) return false;
    // Has to come before the tests below: it may create the record, and it hides the button when
    // the event is closed.
    UpdateEndlessTreasure(hub);
    // 2.
    mx::Node* button = hub->node()->Find(kButtonPath);
    auto& data = GameData::Get().endless_treasure_data;
    if (!button || !button->ActiveSelf() || !data) return false;
    // 3.
    if (!data->play_tutorial) {
        mx::Weak<mx::Node> weak_button(button);
        MyStackHelper::DelayStack(1, [weak_button] {
            mx::Node* b = weak_button.Get();
            auto* tutorial_button = b ? b->GetComponent<mx::Button>() : nullptr;
            // The hub can change while the step waits, so the button is looked up again; if it is
            // gone or hidden, the queue is passed on instead of stalling on a tutorial that cannot
            // show.
            if (!tutorial_button || !b->ActiveInHierarchy()) {
                MyStackHelper::UpdateStack();
                return;
            }
            TutorialInfo info;
            info.tutorial_button = tutorial_button;
            info.tutorial_arrow_angle = -30;
            info.tutorial_arrow_position = {-95, -220, 0};
            info.finish_action = [] {
                GameData& game = GameData::Get();
                // Counts as today's opening too, so finishing the tutorial does not lead to the
                // automatic opening on the same day.
                game.endless_time = MySystemHelper::Now().Ticks();
                if (game.endless_treasure_data) game.endless_treasure_data->play_tutorial = true;
                GameData::SaveAtEndOfFrame();
            };
            TutorialHelper::StartButtonTutorial(std::move(info));
        });
        return true;
    }
    // 4. Once a calendar day.
    const mx::DateTime now = MySystemHelper::Now();
    // Compares dates, not elapsed time: opened at 23:50, it may open again at 00:10.
    if (mx::DateTime::FromTicks(GameData::Get().endless_time).Date().Ticks() == now.Date().Ticks()) return false;
    // 5.
    MyStackHelper::DelayStack(1, [] {
        // Stamped when the step runs, not when it is queued, so a step that never gets its turn
        // does not use up the day.
        GameData::Get().endless_time = MySystemHelper::Now().Ticks();
        GameData::SaveAtEndOfFrame();
        ViewEndlessTreasure([] { CloseAction(true); });
    });
    return true;
}
