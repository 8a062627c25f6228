/*
 * Keeps a stock of capsule fish for each aquarium and renews it by the clock. The parsed table
 * decides whether the machine is unlocked, how large a stock is and how styles are weighted.
 * UpdateGashapon keeps the refresh window in GameData and calls Refresh, which fills an aquarium's
 * saved stock by weighted draws and then adjusts it with counters carried from one refresh to the
 * next. OpenGashapon runs that update first and then queues a two-step tutorial, first on the
 * hub's button and then on the machine's start button.
 */
#include "events/rewards/GashaponHelper.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/FishConfig.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/DateTime.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/TableReader.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "events/TableAsset.hpp"
#include "events/rewards/GashaponScene.hpp"
#include "framework/MySystemHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/TutorialHelper.hpp"

namespace {

bool Holds(const std::vector<std::string>& stock, std::string_view id) {
    return std::find(stock.begin(), stock.end(), id) != stock.end();
}

// Seconds between two looks for the machine's start button.
constexpr double kTutorialPoll = 0.25;

}  // namespace

GashaponConfig GashaponHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "gashapon.csv"});
    GashaponConfig config;
    config.play_level = mx::TableReader::ToInt(reader.Row(0).TrimmedCell(1));
    config.num = mx::TableReader::ToInt(reader.Row(1).TrimmedCell(1));
    config.refresh_time = mx::TableReader::ToInt(reader.Row(2).TrimmedCell(1));
    config.FishStyleWeight.emplace();
    const char* fault = nullptr;
    // The weights start at the fifth row and end at the first row that is empty or has no integer
    // in front; anything below that is ignored.
    for (std::size_t line = 4; line < reader.LineCount(); ++line) {
        const mx::TableRow row = reader.Row(line);
        if (row.Empty() || !row.IsInt(0)) break;
        const int style = row.Int(0);
        for (const auto& [known, weight] : *config.FishStyleWeight) {
            if (known == style) fault = "a style appears twice";
        }
        if (row.Int(1) < 0) fault = "a style has a negative weight";
        config.FishStyleWeight->emplace_back(style, row.Int(1));
    }
    if (fault == nullptr && reader.LineCount() < 4) fault = "its settings are missing";
    // UpdateGashapon divides by this period, so a zero must not get through.
    if (fault == nullptr && config.refresh_time < 1) fault = "its refresh period is below one hour";
    if (fault == nullptr && config.num < 1) fault = "a stock holds no capsule";
    if (fault == nullptr && config.FishStyleWeight->empty()) fault = "it weighs no style";
    if (fault != nullptr) {
        mx::log::Errorf("[Gashapon] table unreadable: {}; the capsule machine stays locked", fault);
        // The empty config has no FishStyleWeight, and that is what PlayGashaponAble reads as
        // locked.
        return {};
    }
    return config;
}

void GashaponHelper::LoadTables() {
    // Cleared first, so a failed reload locks the machine instead of keeping the earlier table.
    Config = GashaponConfig{};
    auto text = TableAsset::Text("gashapon.csv");
    if (!text) {
        mx::log::Error("[Gashapon] gashapon.csv is missing; the capsule machine stays locked");
        return;
    }
    Config = ParseConfig(*text);
}

mx::Routine GashaponHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

bool GashaponHelper::PlayGashaponAble(int wins) {
    return Config.FishStyleWeight && wins >= Config.play_level;
}

bool GashaponHelper::PlayGashaponAble() {
    return PlayGashaponAble(StatisticsHelper::PlayWinNumber());
}

void GashaponHelper::ResetForTests() { Config = GashaponConfig{}; }

GashaponData* GashaponHelper::Data() {
    auto& data = GameData::Get().gashapon_data;
    // Points into the optional in GameData, so don't hold it across code that may reassign or
    // reset that record.
    return data ? &*data : nullptr;
}

// --- drawing ---

int GashaponHelper::StyleWeight(int fish_style) {
    if (!Config.FishStyleWeight) return 0;
    for (const auto& [style, weight] : *Config.FishStyleWeight)
        if (style == fish_style) return std::max(0, weight);
    return 0;
}

const FishConfig* GashaponHelper::RandomFish(const std::vector<FishConfig>& candidates) {
    // 1-2. The candidates' styles in order of first appearance, those the table weighs.
    std::vector<std::pair<int, int>> weights;
    // The total covers just the styles present among the candidates, so a style with no fish here
    // takes no share of the roll. Each style is entered once, which makes its chance independent
    // of how many fish it has.
    int total = 0;
    if (Config.FishStyleWeight) {
        for (const FishConfig& fish : candidates) {
            const int style = fish.fish_style;
            if (std::any_of(weights.begin(), weights.end(), [style](const auto& w) { return w.first == style; }))
                continue;
            for (const auto& [known, weight] : *Config.FishStyleWeight) {
                if (known != style) continue;
                weights.emplace_back(style, weight);
                total += std::max(0, weight);
                break;
            }
        }
    }
    // 3. The first style after whose weight r falls below 0.
    int r = total > 0 ? mx::Random::Range(0, total) : 0;
    int chosen = 0;
    for (const auto& [style, weight] : weights) {
        // With weights 70, 25 and 5, a roll of 80 goes to 10 and then to -15, so the second style
        // is chosen.
        r -= weight;
        if (r < 0 && weight > 0) {
            chosen = style;
            break;
        }
    }
    // 4. A uniform fish of that style; none when no style qualified.
    if (chosen == 0) return nullptr;
    const auto of_style = std::count_if(candidates.begin(), candidates.end(),
                                        [chosen](const FishConfig& f) { return f.fish_style == chosen; });
    // Counts down through the fish of the chosen style: a pick of 2 skips two of them and returns
    // the third.
    int pick = mx::Random::Range(0, static_cast<int>(of_style));
    for (const FishConfig& fish : candidates)
        if (fish.fish_style == chosen && pick-- == 0) return &fish;
    return nullptr;
}

const FishConfig* GashaponHelper::GetFishesConfig(const std::vector<FishConfig>& candidates,
                                                  std::vector<std::string>& stock) {
    const FishConfig* fish = RandomFish(candidates);
    // A fish already in stock is still returned but not added, so callers that need growth must
    // check the stock's size, as Fill does.
    if (fish && !Holds(stock, fish->string_fish)) stock.push_back(fish->string_fish);
    return fish;
}

bool GashaponHelper::AnyOutside(const std::vector<FishConfig>& from, const std::vector<std::string>& stock) {
    // Fish of zero weight are passed over because RandomFish can't draw them; counting them would
    // keep Fill trying for nothing.
    for (const FishConfig& fish : from)
        if (StyleWeight(fish.fish_style) > 0 && !Holds(stock, fish.string_fish)) return true;
    return false;
}

void GashaponHelper::Fill(const std::vector<FishConfig>& from, std::vector<std::string>& stock) {
    const auto num = static_cast<std::size_t>(std::max(0, Config.num));
    // The budget is shared by the whole call. It bounds the loop when the last fish outside the
    // stock has a tiny weight and nearly every draw is a duplicate.
    int draws = kDrawsPerCapsule * std::max(1, Config.num);
    while (stock.size() < num) {
        // A list whose weighted fish are all in the stock already has nothing more to give.
        if (!AnyOutside(from, stock)) return;
        if (draws-- <= 0) {
            mx::log::Warningf("[Gashapon] a stock stopped at {} of {} capsules after {} draws", stock.size(), num,
                              kDrawsPerCapsule * std::max(1, Config.num));
            return;
        }
        GetFishesConfig(from, stock);
    }
}

void GashaponHelper::Refresh(std::string_view string_aquarium) {
    const std::string id(string_aquarium);
    // 1.
    std::vector<FishConfig> candidates = MyAquariumHelper::GetFishConfigInAquarium(id);
    std::erase_if(candidates, [](const FishConfig& f) { return f.isSpecial; });
    // 3. (The record first: finding it may append one, and the stock lives in it.)
    AquariumData& data = MyAquariumHelper::GetAquariumData(id);
    std::vector<std::string>& stock = data.gashapon_fishes;
    // 2.
    stock.clear();
    // A record with a count of 0 goes into zero, and its fish also lands in unowned below, as does
    // a fish with no record at all.
    std::vector<std::string> owned;
    std::vector<std::string> zero;
    for (const FishData& record : data.string_fishes) {
        if (record.fish_number > 0)
            owned.push_back(record.string_fish);
        else if (record.fish_number == 0)
            zero.push_back(record.string_fish);
    }
    std::vector<FishConfig> unowned;
    std::vector<std::string> style3;
    for (const FishConfig& fish : candidates) {
        if (!Holds(owned, fish.string_fish)) unowned.push_back(fish);
        if (fish.fish_style == 3) style3.push_back(fish.string_fish);
    }
    // Negative saved counters are raised to 0, since they would delay the swaps in steps 6 and 7.
    data.gashapon_eqic = std::max(0, data.gashapon_eqic);
    data.gashapon_no_new_fish = std::max(0, data.gashapon_no_new_fish);
    // 4. The first play's capsule: a rare fish, when the aquarium has one.
    if (!data.gashapon_first && !style3.empty())
        stock.push_back(style3[static_cast<std::size_t>(mx::Random::Range(0, static_cast<int>(style3.size())))]);
    // 5.
    Fill(candidates, stock);
    // 6.
    auto holds_any = [&stock](const std::vector<std::string>& ids) {
        for (const std::string& s : stock)
            if (Holds(ids, s)) return true;
        return false;
    };
    if (holds_any(style3)) {
        data.gashapon_eqic = 0;
    } else if (++data.gashapon_eqic >= 3) {
        // This counter goes back to 0 on the third refresh in a row without a style 3 fish, even
        // if no swap is possible. The swap draws from the unowned fish by the usual weights.
        data.gashapon_eqic = 0;
        if (!stock.empty() && AnyOutside(unowned, stock)) {
            // AnyOutside was checked before the pop, so there is a fish to draw for the freed
            // place. The popped fish may itself be drawn again if it is unowned.
            stock.pop_back();
            const std::size_t before = stock.size();
            Fill(unowned, stock);
            // Brings the newest capsule to the front: a, b, c loses c, gains d and becomes d, a,
            // b. In a stock of two or more this keeps it clear of the pop_back in step 7.
            if (stock.size() > before) std::rotate(stock.begin(), stock.end() - 1, stock.end());
        }
    }
    // 7.
    if (holds_any(zero)) {
        data.gashapon_no_new_fish = 0;
    } else if (++data.gashapon_no_new_fish >= 2 && !unowned.empty() && !stock.empty() && AnyOutside(unowned, stock)) {
        // Unlike the counter in step 6, this one is cleared only when a swap goes ahead. If none
        // is possible it keeps counting, and the swap is tried again at the next refresh whose
        // stock holds no fish from zero.
        data.gashapon_no_new_fish = 0;
        stock.pop_back();
        Fill(unowned, stock);
    }
    // 8.
    std::string line;
    for (const std::string& s : stock) line += s + ",";
    mx::log::Warningf("[Gashapon] 本次刷新扭蛋鱼：{}", line);
    // 9. A stock of only common fish trades its first for one of another weighted style.
    bool all_common = !stock.empty();
    for (const std::string& s : stock) {
        const FishConfig* fish = MyAquariumHelper::GetFishConfig(s);
        if (!fish || fish->fish_style != 1) all_common = false;
    }
    if (all_common) {
        std::vector<FishConfig> others;
        for (const FishConfig& fish : candidates)
            if (fish.fish_style != 1) others.push_back(fish);
        if (AnyOutside(others, stock)) {
            // The check above ensures that a weighted fish of another style is available before
            // the first capsule is given up; its replacement is appended at the end.
            stock.erase(stock.begin());
            Fill(others, stock);
        }
    }
}

void GashaponHelper::UpdateGashapon() {
    // 1.
    if (!PlayGashaponAble()) return;
    GameData& game = GameData::Get();
    const int rt = Config.refresh_time;
    const mx::DateTime now = MySystemHelper::Now();
    // Widened before multiplying, because a few hours in ticks already exceed 32 bits.
    const std::int64_t period = static_cast<std::int64_t>(rt) * mx::TimeSpan::kTicksPerHour;
    // 2.
    if (!game.gashapon_data || !game.gashapon_data->start) {
        // A new record also clears play_tutorial, so the tutorial is due again.
        game.gashapon_data = GashaponData{false, true};
        game.gashapon_start_ticks = now.Ticks();
        const int hour = static_cast<int>((now.Ticks() - now.Date().Ticks()) / mx::TimeSpan::kTicksPerHour);
        // Aligns the window to whole periods since midnight: at 14:30 with a period of 4 hours, 14
        // / 4 gives 3, so it runs from 12:00 to 16:00. Less than one period has then passed, so
        // step 4 does nothing on this call and step 5 fills the current aquarium.
        game.gashapon_last_ticks = now.Date().Ticks() - static_cast<std::int64_t>(hour / rt) * period;
        game.gashapon_end_ticks = game.gashapon_last_ticks + period;
    }
    // 3. The records' stocks are lists already; ids the catalogue lost are dropped.
    if (game.aquarium_datas) {
        for (AquariumData& data : *game.aquarium_datas) {
            std::erase_if(data.gashapon_fishes, [&data](const std::string& id) {
                if (MyAquariumHelper::GetFishConfig(id)) return false;
                mx::log::Warningf("[Gashapon] capsule {} of {} is no fish of the catalogue; dropped", id,
                                  data.string_aquarium);
                return true;
            });
        }
    }
    // 4.
    const std::int64_t elapsed = now.Ticks() - game.gashapon_last_ticks;
    // A clock set back makes elapsed negative, which leaves the stocks and the window as they are.
    if (elapsed > period) {
        // The ids are copied first because Refresh looks records up through a call that may append
        // one, which would invalidate a loop over the list itself.
        std::vector<std::string> ids;
        if (game.aquarium_datas)
            for (const AquariumData& data : *game.aquarium_datas) ids.push_back(data.string_aquarium);
        for (const std::string& id : ids) Refresh(id);
        const std::int64_t hours = elapsed / mx::TimeSpan::kTicksPerHour;
        // Moves on by whole periods, so the window keeps its alignment. With 4 hours, a last
        // refresh at 08:00 and now 17:30, 9 / 4 gives 2 and the window becomes 16:00 to 20:00.
        // Each stock is refilled once, however many periods went by.
        game.gashapon_last_ticks += (hours / rt) * period;
        game.gashapon_end_ticks = game.gashapon_last_ticks + period;
    }
    // 5.
    if (const AquariumConfig* current = MyAquariumHelper::GetAquariumConfig()) {
        // Covers an aquarium without a stock, such as one left empty by step 3, without moving the
        // window.
        if (MyAquariumHelper::GetAquariumData(current->string_aquarium).gashapon_fishes.empty())
            Refresh(current->string_aquarium);
    }
    GameData::SaveAtEndOfFrame();
}

// --- tutorial ---

bool GashaponHelper::OpenGashapon() {
    // 1.
    UpdateGashapon();
    // 2-3.
    const GashaponData* data = Data();
    // The record is read after UpdateGashapon, which creates it on the first unlocked visit. False
    // means no tutorial was queued.
    if (!data || !PlayGashaponAble() || data->play_tutorial) return false;
    // 4.
    MyStackHelper::DelayStack(1, [] {
        auto* hub = dynamic_cast<HomeScene*>(PassLevelHelper::FindHub());
        mx::Button* button = hub ? hub->gashapon_button : nullptr;
        // The delayed call looks the button up afresh, since the hub may have changed by then.
        // Without a visible button it passes control back to the stack instead of starting the
        // tutorial.
        if (!button || !button->node()->ActiveInHierarchy()) {
            MyStackHelper::UpdateStack();
            return;
        }
        TutorialInfo info;
        info.tutorial_button = button;
        info.tutorial_arrow_angle = 180;
        info.tutorial_arrow_position = {0, 300, 0};
        info.finish_action = [] { GashaponTutorial(); };
        TutorialHelper::StartButtonTutorial(std::move(info));
    });
    return true;
}

void GashaponHelper::GashaponTutorial() {
    MyStackHelper::DelayStack(1, [] { FindMachine(0); });
}

void GashaponHelper::FindMachine(double waited) {
    GashaponScene* machine = GashaponScene::open_scene.Get();
    mx::Button* begin = machine ? machine->btn_begin : nullptr;
    if (!begin || !begin->node()->ActiveInHierarchy()) {
        // Giving up leaves play_tutorial false, so OpenGashapon can queue the tutorial again.
        if (waited >= kTutorialWaitSeconds) {
            mx::log::Warning("[Gashapon] the machine did not open in time; its tutorial comes at the next visit");
            return;
        }
        // The time waited is carried as an argument and grows by the nominal 0.25 s per look, so
        // it is a count of polls and not a measured time.
        mx::Tweens::DelayedCall(static_cast<float>(kTutorialPoll), [waited] { FindMachine(waited + kTutorialPoll); });
        return;
    }
    // Only a tap on the start button under the tutorial finishes it; any other end leaves
    // it for the next arrival.
    auto tapped = std::make_shared<bool>(false);
    // The tutorial can end after the button is gone, so it is held weakly. The tap flag is shared
    // because the listener and the finish action both outlive this call.
    mx::Weak<mx::Button> weak(begin);
    const int listener = begin->onClick.AddListener([tapped] { *tapped = true; });
    TutorialInfo info;
    info.tutorial_button = begin;
    info.finish_action = [tapped, weak, listener] {
        // Removed however the tutorial ends, so repeated attempts don't pile up listeners on the
        // same button.
        if (mx::Button* b = weak.Get()) b->onClick.RemoveListener(listener);
        if (!*tapped) return;
        if (auto& data = GameData::Get().gashapon_data) data->play_tutorial = true;
        GameData::SaveAtEndOfFrame();
    };
    TutorialHelper::StartButtonTutorial(std::move(info));
}
