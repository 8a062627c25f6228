/*
 * Runs the rules of a recurring picture event: reads its table, decides when a round runs, draws
 * pieces for won deals and pays the milestones they reach. LoadTables has to run first, because an
 * empty puzzle_config is how the other functions recognise a closed event. UpdatePuzzle then
 * creates the saved record, starts rounds and wires the hub button. Pieces go from CreditPieces
 * into next_reward_numbers, CommitPieces moves them to reward_numbers once the screen has played
 * them, and Collect advances reward_index past the paid rows.
 */
#include "events/season/PuzzleHelper.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/MyStackHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "events/season/EventFlyIn.hpp"
#include "events/season/EventHomeButton.hpp"
#include "events/season/EventIntroStep.hpp"
#include "events/season/EventScreenScope.hpp"
#include "events/season/HelpPagesReveal.hpp"
#include "events/season/PuzzleData.hpp"
#include "events/season/PuzzleScene.hpp"
#include "events/season/RoundClock.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"
#include "framework/MySystemHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/StatisticsHelper.hpp"

// The piece count is the highest milestone number, not a sum: milestones at 3, 6 and 9 mean a
// picture of 9 pieces. An empty config gives 0, which Available() takes as a closed event.
int PuzzleConfig::TotalPieces() const {
    int total = 0;
    for (const PuzzleItemConfig& item : puzzle_configs) total = std::max(total, item.puzzle_number);
    return total;
}

PuzzleConfig PuzzleHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "puzzle table"});
    PuzzleConfig config;
    config.duration_days = reader.Row(0).Int(1);
    config.interval_days = reader.Row(1).Int(1);
    config.play_level = reader.Row(2).Int(1);
    std::size_t line = 4;
    for (; line < reader.LineCount() && reader.Row(line).IsInt(0); ++line) {
        const mx::TableRow row = reader.Row(line);
        config.puzzle_configs.push_back({row.Int(0), row.Int(1), row.Int(2) > 0});
    }
    // The label line ends the milestones; the fish ids follow it.
    const std::size_t fish_line = line + 1;
    if (fish_line < reader.LineCount()) {
        const mx::TableRow row = reader.Row(fish_line);
        for (std::size_t c = 0; c < row.CellCount(); ++c) {
            if (!row.TrimmedCell(c).empty()) config.string_fishes.emplace_back(row.TrimmedCell(c));
        }
    }
    // The first failing check names the fault. Exactly three milestones are required because the
    // screen has three milestone nodes, and NextRoundEnd needs a positive duration and interval to
    // form its windows.
    const char* fault = nullptr;
    if (reader.LineCount() < 4)
        fault = "its settings are missing";
    else if (fish_line >= reader.LineCount())
        fault = "the label line or the fish line is missing";
    else if (config.puzzle_configs.size() != 3)
        fault = "it needs three milestones";
    else if (config.string_fishes.empty())
        fault = "it names no reward fish";
    else if (config.interval_days < 1)
        fault = "its interval is below one day";
    else if (config.TotalPieces() < 1)
        fault = "its picture has no pieces";
    else if (config.duration_days < 1)
        fault = "its rounds are shorter than a day";
    if (fault != nullptr) {
        mx::log::Errorf("[Puzzle] table unreadable: {}; the event stays closed", fault);
        return {};
    }
    return config;
}

void PuzzleHelper::LoadTables() {
    GameData& data = GameData::Get();
    // The variant is picked once and kept in GameData: a record whose puzzle has already started
    // gets puzzle_config_2, any other gets puzzle_config_3. A name that is already there wins, so
    // starting the event later does not switch tables.
    if (data.string_puzzle_config.empty()) {
        const bool started = data.puzzle_data && data.puzzle_data->puzzle_start;
        data.string_puzzle_config = started ? "puzzle_config_2" : "puzzle_config_3";
    }
    puzzle_config = PuzzleConfig{};
    const std::string& name = data.string_puzzle_config;
    if (!mx::FileHelper::IsSafeRelativePath(name)) {
        // The saved name only ever picks a shipped table; anything else is not looked up.
        mx::log::Errorf("[Puzzle] saved table name \"{}\" is not a table name; the event stays closed", name);
        return;
    }
    auto text = TableAsset::Text("Assets/Builds/local/" + name + ".csv");
    if (!text) text = TableAsset::Text("Assets/Builds/config/" + name + ".csv");
    if (!text) {
        mx::log::Errorf("[Puzzle] table {}.csv is missing; the event stays closed", name);
        return;
    }
    puzzle_config = ParseConfig(*text);
    DropUnknownFishes(puzzle_config);
}

void PuzzleHelper::DropUnknownFishes(PuzzleConfig& config) {
    // Only against a read catalogue: without one every id would look unknown.
    if (MyAquariumHelper::marivexes.empty() || config.string_fishes.empty()) return;
    std::erase_if(config.string_fishes, [](const std::string& fish) {
        if (MyAquariumHelper::GetFishConfig(fish)) return false;
        mx::log::Errorf("{} the table names fish {}, which is not in the catalogue; it is dropped", kTag, fish);
        return true;
    });
    if (config.string_fishes.empty()) {
        mx::log::Errorf("{} no reward fish is left; the event stays closed", kTag);
        config = PuzzleConfig{};
    }
}

mx::Routine PuzzleHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

// The null check has to precede the reads of data. A round still counts in the very tick of its
// limit. Pending pieces count like shown ones: with 9 pieces, 6 shown and 3 pending, nothing is
// missing and the answer is false.
bool PuzzleHelper::Available(int wins, mx::DateTime now, const PuzzleData* data) {
    const int total = puzzle_config.TotalPieces();
    if (total < 1) return false;
    if (wins < puzzle_config.play_level) return false;
    if (data == nullptr || !data->puzzle_start) return false;
    if (data->limit_ticks < now.Ticks()) return false;
    const std::size_t shown = data->reward_numbers.size();
    const std::size_t pending = data->next_reward_numbers.size();
    return shown + pending < static_cast<std::size_t>(total);
}

bool PuzzleHelper::Available() {
    return Available(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now(), Data());
}

PuzzleData* PuzzleHelper::Data() {
    auto& round = GameData::Get().puzzle_data;
    return round ? &*round : nullptr;
}

int PuzzleHelper::GetLevelCompleteReward() {
    return mx::Random::Range(0, 2);
}

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// "Never stored": any end before 2020-01-01 00:00 local.
const std::int64_t kTicks2020 = mx::DateTime::FromCivil(2020, 1, 1).Ticks();

}  // namespace

// The double modulo also keeps negative rounds in range: with 3 fish, round -1 gives -1, then 2
// after the addition, and entry 2. Round 4 wraps to entry 1. Without fish the answer is empty,
// which Reached leaves out.
std::string PuzzleHelper::RoundFish(int round_number) {
    const auto& fishes = puzzle_config.string_fishes;
    if (fishes.empty()) return {};
    const int count = static_cast<int>(fishes.size());
    return fishes[static_cast<std::size_t>(((round_number % count) + count) % count)];
}

// Without an earlier end the window opens now and lasts duration_days. Otherwise the old start is
// rebuilt and the grid continues from it: with a duration of 3 days, an interval of 7 and an end
// on day 10, starts fall on days 7, 14 and 21.
std::optional<mx::DateTime> PuzzleHelper::NextRoundEnd(std::int64_t stored_end, mx::DateTime now) {
    const PuzzleConfig& c = puzzle_config;
    mx::DateTime start = now;
    if (stored_end >= kTicks2020) {
        // The last round began duration_days before its end; later rounds start on its grid.
        const mx::DateTime anchor = mx::DateTime::FromTicks(stored_end).AddDays(-c.duration_days);
        start = RoundClock::GridStart(anchor, mx::TimeSpan::FromDays(c.interval_days), now);
    }
    const mx::DateTime end = start.AddDays(c.duration_days);
    // The window includes its start and excludes its end. For a window from day 14 to 17, day 15
    // returns day 17, while day 18 returns none and the event waits for the next start on the
    // grid.
    if (start.Ticks() <= now.Ticks() && now.Ticks() < end.Ticks()) return end;
    return std::nullopt;
}

int PuzzleHelper::CreditPieces(int reward_number) {
    // Available() also proves that the record exists, which is why Data() can be dereferenced
    // next.
    if (reward_number < 1 || !Available()) return 0;
    PuzzleData& data = *Data();
    const int total = puzzle_config.TotalPieces();
    std::vector<int> candidates;
    for (int i = 1; i <= total; ++i)
        if (!Contains(data.reward_numbers, i) && !Contains(data.next_reward_numbers, i)) candidates.push_back(i);
    // Drawing works by removal: random candidates go until reward_number are left. With 9 pieces,
    // 1 and 2 shown and 5 pending, the candidates are 3, 4, 6, 7, 8 and 9; a reward of 2 erases
    // four of them. If fewer are missing than asked for, all are taken.
    while (static_cast<int>(candidates.size()) > reward_number)
        candidates.erase(candidates.begin() + mx::Random::Range(0, static_cast<int>(candidates.size())));
    data.next_reward_numbers.insert(data.next_reward_numbers.end(), candidates.begin(), candidates.end());
    GameData::SaveAtEndOfFrame();
    return static_cast<int>(candidates.size());
}

// The pieces are in the record before anything is queued, so a skipped animation costs the player
// nothing. The text carries the number drawn, which can be lower than reward_number.
void PuzzleHelper::LevelCompleted(int reward_number) {
    const int drawn = CreditPieces(reward_number);
    if (drawn < 1) return;
    const std::string text = mx::Formatter::Format("+{0}", drawn);
    MyStackHelper::AppendStack(
        [text] {
            HomeScene* hub = EventHomeButton::Hub();
            EventHomeButton button(hub, kButtonPath, kTag);
            if (!button.node() || !button.node()->ActiveInHierarchy()) return false;
            EventFlyIn::Options fly;
            fly.template_name = std::string(kFlyTemplate);
            fly.text = text;
            fly.text_path = "number";
            fly.side = EventFlyIn::Side::Right;
            return EventFlyIn::Run(hub, button.node(), std::move(fly));
        },
        0, "PuzzleHelper::LevelCompleted");
    // The pending pieces crossing a milestone open the screen, which plays them.
    MyStackHelper::AppendStack(
        [] {
            // The counts are read when the step runs, not when it is queued. With 4 shown and 2
            // pending, a milestone at 6 is crossed and one at 4 is not. Pieces committed in the
            // meantime are no longer pending, so they open nothing.
            const PuzzleData* data = Data();
            if (!data) return false;
            const int shown = static_cast<int>(data->reward_numbers.size());
            const int pending = static_cast<int>(data->next_reward_numbers.size());
            bool crossing = false;
            for (const PuzzleItemConfig& row : puzzle_config.puzzle_configs)
                crossing = crossing || (shown < row.puzzle_number && row.puzzle_number <= shown + pending);
            if (!crossing) return false;
            EventHomeButton button(EventHomeButton::Hub(), kButtonPath, kTag);
            mx::Button* b = button.button();
            if (!b || !b->node()->ActiveInHierarchy()) return false;
            b->onClick.Invoke();
            return true;
        },
        0, "PuzzleHelper::OpenPuzzleScene");
}

void PuzzleHelper::UpdatePuzzle(HomeScene* home_scene) {
    UpdatePuzzle(home_scene, MySystemHelper::Now(), StatisticsHelper::PlayWinNumber());
}

// Brings the record and the button in line with the given time and wins, and can be called
// repeatedly. A closed event or too few wins hides the button and leaves the record untouched.
void PuzzleHelper::UpdatePuzzle(HomeScene* home_scene, mx::DateTime now, int wins) {
    EventHomeButton button(home_scene, kButtonPath, kTag);
    const PuzzleConfig& config = puzzle_config;
    if (config.puzzle_configs.empty() || wins < config.play_level) {
        button.SetShown(false);
        return;
    }
    GameData& game = GameData::Get();
    if (!game.puzzle_data || !game.puzzle_data->puzzle_start) {
        PuzzleData made;
        made.puzzle_start = true;
        game.puzzle_data = made;
        GameData::SaveAtEndOfFrame();
    }
    PuzzleData& data = *game.puzzle_data;
    const std::int64_t stored_end = data.limit_ticks;
    if (RoundClock::Expired(stored_end, now)) {
        // Between two windows there is no new end: the record keeps its old limit, and the grid is
        // worked out from that same limit again at the next refresh.
        if (const auto end = NextRoundEnd(stored_end, now)) {
            data.NextRound(end->Ticks());
            GameData::SaveAtEndOfFrame();
            mx::log::Infof("{} round {} runs to {}", kTag, data.round_number, RoundClock::DayKey(*end));
        }
        // Shown from the next refresh on (the intro step refreshes right after the hub starts).
        button.SetShown(false);
        return;
    }
    // The button disappears once every milestone is paid, for instance at reward_index 3 of 3,
    // even if the round has time left.
    const bool open = data.reward_index < static_cast<int>(config.puzzle_configs.size());
    button.SetShown(open);
    if (!open) return;
    button.SetBadge(false);
    button.StartCountdown(stored_end);
    mx::Weak<HomeScene> hub(home_scene);
    button.OnClick([hub] { OpenPuzzleScene(hub.Get()); });
}

void PuzzleHelper::OpenPuzzleScene(HomeScene* home_scene) {
    mx::Weak<HomeScene> hub(home_scene);
    EventHomeButton::Open<PuzzleScene>(
        string_assetbundle, std::string(kScene), &SceneEffects::ScaleFadeInEffect, 0.8f, [hub](PuzzleScene* scene) {
            if (!SystemInfoHelper::IsHighEquipment()) EventScreenScope::Begin(scene);
            PuzzleData* data = Data();
            if (!data) return;
            scene->StartPuzzle(puzzle_config, data, [hub] { UpdatePuzzle(hub.Get()); });
        });
}

bool PuzzleHelper::OpenPuzzle() {
    EventIntroStep::Intro intro;
    // The refresh comes first because it can create the record and show or hide the button, and
    // the answer depends on both. The intro is due only while play_tutorial is unset and the
    // button is active.
    intro.refresh = [](HomeScene* hub) {
        UpdatePuzzle(hub);
        const PuzzleData* data = Data();
        EventHomeButton button(hub, kButtonPath, kTag);
        return data && !data->play_tutorial && button.node() && button.node()->ActiveSelf();
    };
    intro.button_path = std::string(kButtonPath);
    intro.arrow_angle = kTutorialArrowAngle;
    intro.arrow_position = kTutorialArrowPosition;
    intro.tapped = [] {
        PuzzleData* data = Data();
        if (!data) return;
        data->play_tutorial = true;
        GameData::SaveAtEndOfFrame();
        // The screen may have opened within the tap already (its bundle at hand) or open
        // later: whichever comes first presses the help, half a second on.
        if (PuzzleScene* open = PuzzleScene::Open()) {
            open->PressHelpSoon();
            return;
        }
        running_button_help = true;
    };
    return EventIntroStep::Run(intro);
}

void PuzzleHelper::ViewTutorialScene() {
    auto* help = MySceneManager::GetDefault()->Popup<BaseScene>(kTutorialScene, {}, {}, {}, 0.9f);
    if (!help) {
        mx::log::Errorf("{} {} cannot be opened", kTag, kTutorialScene);
        return;
    }
    help->StartRoutine(UpdateTutorialScene(help));
}

mx::Routine PuzzleHelper::UpdateTutorialScene(BaseScene* tutorial_scene) {
    mx::Weak<BaseScene> weak(tutorial_scene);
    return HelpPagesReveal::Run(tutorial_scene, [weak] {
        if (BaseScene* s = weak.Get()) MySceneManager::GetDefault()->Close(s, &SceneEffects::ColorFadeOutEffect);
    });
}

// Only shown pieces count, not pending ones. With milestones at 3, 6 and 9, 7 pieces shown and
// reward_index 0, last is 1 and rows 0 and 1 are summed. With reward_index 2 the loop does not
// run, which keeps paid rows out.
PuzzleMilestones PuzzleHelper::Reached() {
    PuzzleMilestones reached;
    const PuzzleData* data = Data();
    if (!data) return reached;
    const auto& rows = puzzle_config.puzzle_configs;
    const int shown = static_cast<int>(data->reward_numbers.size());
    int last = -1;
    for (int k = 0; k < static_cast<int>(rows.size()); ++k)
        if (rows[static_cast<std::size_t>(k)].puzzle_number <= shown) last = k;
    for (int k = std::max(data->reward_index, 0); k <= last; ++k) {
        const PuzzleItemConfig& row = rows[static_cast<std::size_t>(k)];
        reached.coins += row.booster_coins;
        reached.rows += 1;
        if (row.string_fish) {
            const std::string fish = RoundFish(data->round_number);
            if (!fish.empty()) reached.fishes.push_back(fish);
        }
    }
    return reached;
}

// With nothing pending it changes nothing but still answers the unpaid milestones, so a reward
// left uncollected at an earlier visit is offered again.
PuzzleMilestones PuzzleHelper::CommitPieces() {
    PuzzleData* data = Data();
    if (!data) return {};
    if (!data->next_reward_numbers.empty()) {
        data->reward_numbers.insert(data->reward_numbers.end(), data->next_reward_numbers.begin(),
                                    data->next_reward_numbers.end());
        data->next_reward_numbers.clear();
        GameData::SaveAtEndOfFrame();
    }
    return Reached();
}

bool PuzzleHelper::Collect(const PuzzleMilestones& milestones) {
    PuzzleData* data = Data();
    if (!data || milestones.rows < 1) return false;
    // The amounts were fixed when the screen committed, so their row count is compared with a
    // fresh one. After a payout Reached() no longer counts those rows, and a second call stops
    // here instead of paying twice.
    const PuzzleMilestones now = Reached();
    if (now.rows != milestones.rows) return false;  // paid meanwhile
    data->reward_index += milestones.rows;
    std::vector<BoosterConfig> lines;
    if (milestones.coins > 0) lines.push_back({std::string(BoosterHelper::kCoins), milestones.coins});
    // The popup counts its lines as pending in this frame: a kill before its OK offers them
    // again at the next start, once.
    if (MySceneManager::GetDefault()) {
        MyDirtyHelper::CollectBoosters(std::move(lines), milestones.fishes, nullptr);
    } else {
        mx::log::Errorf("{} no screen for the rewards popup; its rewards wait for the next start", kTag);
        BoosterGetScene::AddPending(BoosterGetScene::PayableLines(lines), milestones.fishes);
    }
    GameData::SaveAtEndOfFrame();
    mx::log::Infof("{} {} milestones collected: {} coins, {} fish", kTag, milestones.rows, milestones.coins,
                   milestones.fishes.size());
    return true;
}

void PuzzleHelper::ResetForTests() {
    puzzle_config = PuzzleConfig{};
    running_button_help = false;
}
