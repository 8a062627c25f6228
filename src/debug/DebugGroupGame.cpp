// Group 002: the game and the record: restart, the live aquarium, wins, the month's daily
// challenges, a fish's count, the language, the frame-rate label, the record itself (clear,
// copy, paste), the panel, the rating dialog, the stores, the wheel, themes and aquariums.
#include <cstdlib>

#include "app/GameData.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/FishConfig.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "debug/DebugHelper.hpp"
#include "engine/Clipboard.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/InputField.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "framework/LanguageConfig.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/Serializer.hpp"
#include "screens/LanguageScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/StoreHelper.hpp"
#include "screens/ThemeHelper.hpp"
#include "services/MyRateHelper.hpp"
#include "services/RateScene.hpp"

namespace {
constexpr std::string_view kGroup = "group_002";
// Applies in both directions, since the check below uses the absolute value.
constexpr int kMaxChallengeDays = 366;
}  // namespace

void DebugHelper::UpdateGroup002() {
    AppendButton(ControlPath(kGroup, "RebootApp"), [] {
        mx::log::Info("[Debug] RebootApp");
        Restart();
    }, false);
    AppendButton(ControlPath(kGroup, "DebugWater"), [] {
        mx::log::Info("[Debug] DebugWater: the live aquarium is hidden");
        MyAquariumHelper::UpdateVisable(false);
    }, false);
    AppendInputField(ControlPath(kGroup, "WinNumber"), [](const std::string& text) {
        const auto v = ParseInt(text);
        if (!v) return Refuse("WinNumber", text, "not a whole number");
        StatisticsHelper::UpdateWinNumber(*v);
        // The number is read back from the statistics, so the report shows what was stored.
        Changed("WinNumber", std::to_string(StatisticsHelper::PlayWinNumber()));
    });
    AppendInputField(ControlPath(kGroup, "ChallengesNumber"), [](const std::string& text) {
        const auto v = ParseInt(text);
        if (!v) return Refuse("ChallengesNumber", text, "not a whole number");
        // Widened before std::abs because the lowest int has no positive counterpart in an int.
        if (std::abs(static_cast<long long>(*v)) > kMaxChallengeDays)
            return Refuse("ChallengesNumber", text, "more than a year of days");
        const int n = *v;
        const mx::DateTime now = MySystemHelper::Now();
        // Days count from the first of the game clock's current month, so moving that clock in
        // group 004 changes which month is filled.
        const mx::DateTime base = mx::DateTime::FromCivil(now.Year(), now.Month(), 1);
        // Turns an offset into a date key: 0 is the 1st, and offsets past the month's end carry
        // into the next month. Months and days have no leading zero, so March is 3 and not 03.
        auto day = [&base](int i) {
            const mx::DateTime d = base.AddDays(i);
            return fmt::format("{}-{}-{}", d.Year(), d.Month(), d.Day());
        };
        auto& list = GameData::Get().daily_challenges_datas;
        // Everything recorded goes, other months included.
        list.clear();
        // An entry of 3 gives the 1st to the 3rd the list {1, 2, 3}, and the line after the loop
        // gives the 4th {1, 2}. An entry of 0 leaves just the 1st with {1, 2}. For -2 the loop
        // does not run, and the single entry falls two days before the 1st.
        for (int i = 0; i < n; ++i) list.push_back({day(i), {1, 2, 3}, true});
        list.push_back({day(n), {1, 2}, true});
        Changed("ChallengesNumber", std::to_string(n));
    });
    AppendButton(ControlPath(kGroup, "FishNumber"), [this] {
        mx::Node* id_node = Find(ControlPath(kGroup, "FishNumber/Input_string_fish"));
        mx::Node* count_node = Find(ControlPath(kGroup, "FishNumber/Input_fish_count"));
        auto* id_field = id_node ? id_node->GetComponent<mx::InputField>() : nullptr;
        auto* count_field = count_node ? count_node->GetComponent<mx::InputField>() : nullptr;
        if (!id_field || !count_field) return;
        const std::string id = id_field->text();
        const auto count = ParseInt(count_field->text());
        if (!count) return Refuse("FishNumber", count_field->text(), "not a whole number");
        if (*count < 0) return Refuse("FishNumber", count_field->text(), "a count is 0 or more");
        // The id is checked against this aquarium's fish before GetFishData is called, so a
        // mistyped one never reaches the record.
        bool here = false;
        for (const FishConfig& f : MyAquariumHelper::GetFishConfigInAquarium()) here = here || f.string_fish == id;
        if (!here) return Refuse("FishNumber", id, "no such fish in this aquarium");
        AquariumData& aquarium = MyAquariumHelper::GetAquariumData();
        FishData& fish = aquarium.GetFishData(id);
        fish.fish_number = *count;
        // Placed copies are only ever lowered here. With 4 placed, a count of 2 leaves 2 and a
        // count of 9 leaves 4.
        fish.fish_number_aquarium = std::min(*count, fish.fish_number_aquarium);
        // As a fish gained: the highest total ever owned follows.
        long long total = 0;
        for (const FishData& each : aquarium.string_fishes) total += each.fish_number;
        // Lowering a count does not lower the limit, and the total is capped to fit an int.
        aquarium.history_limit = std::max<long long>(aquarium.history_limit, std::min<long long>(total, INT32_MAX));
        Changed("FishNumber", fmt::format("{} {}", id, *count));
    }, false);
    {
        std::vector<DebugDropdown> languages;
        int current = 0;
        if (const auto config = LanguageConfig::GetLanguageConfig()) {
            const std::string file = config->GetLanguageFile();
            for (const auto& item : config->Configs) {
                // The item is not yet in the list, so the list's size is the index it is about to
                // get. If no file matches, the first entry stays selected.
                if (item.FileName == file) current = static_cast<int>(languages.size());
                languages.push_back({item.FileName, item.Title});
            }
        }
        const std::string path = ControlPath(kGroup, "Languages");
        // The current language is selected without notifying, or building the panel would run the
        // callback and apply the language again. The lookup after it has no null checks and relies
        // on AppendDropdown returning true only when the dropdown is there.
        if (AppendDropdown(path, std::move(languages), [](const DebugDropdown& o) {
                mx::log::Infof("[Debug] Languages {}", o.content);
                LanguageScene::ApplyLanguage(o.content);
            }))
            Find(path + "/Dropdown")->GetComponent<mx::Dropdown>()->SetValueWithoutNotify(current);
    }
    AppendButton(ControlPath(kGroup, "HideForceRenderRate"), [this] {
        if (mx::Node* fps = Find("fps_label")) fps->SetActive(false);
        mx::log::Info("[Debug] HideForceRenderRate");
    });
    AppendButton(ControlPath(kGroup, "ClearGameData"), [] {
        // The only wipe: a new player's record, the old one kept aside.
        ReplaceRecord(GameData::LoadString(""), "ClearGameData");
        mx::log::Info("[Debug] ClearGameData: a new player's record");
        Restart();
    });
    AppendButton(ControlPath(kGroup, "CopyGameData"), [] {
        // The record goes out as JSON text through the clipboard, which is also where
        // UpdateGameData reads.
        mx::Clipboard::SetText(serializer::ToJsonText(GameData::Get()));
        mx::log::Info("[Debug] CopyGameData");
        Toast("游戏数据拷贝成功！");
    });
    AppendButton(ControlPath(kGroup, "UpdateGameData"), [] {
        const auto text = mx::Clipboard::GetText();
        if (!text) {
            mx::log::Warning("[Debug] UpdateGameData: the clipboard holds no text; the record stays");
            return Toast(kNoRecord);
        }
        // Parsed into a separate value first, so text that cannot be read leaves the running
        // record untouched.
        auto next = GameData::TryLoadString(*text);
        if (!next) {
            mx::log::Warning("[Debug] UpdateGameData: the clipboard holds no readable record; the record stays");
            return Toast(kNoRecord);
        }
        ReplaceRecord(std::move(*next), "UpdateGameData");
        mx::log::Info("[Debug] UpdateGameData: the record from the clipboard");
        // Comes after the replacement, so the game starts again on the new record.
        Restart();
    });
    AppendButton(ControlPath(kGroup, "DebugHide"), [this] {
        mx::log::Info("[Debug] DebugHide (F12 shows the panel again at the desk)");
        // Only deactivates the panel. When it is enabled again, OnEnable restarts the clock loop.
        node()->SetActive(false);
    });
    AppendButton(ControlPath(kGroup, "RateApp"), [] {
        if (RateScene* scene = MyRateHelper::OpenRateScene()) scene->StartRate(nullptr, true);
    });
    AppendButton(ControlPath(kGroup, "StoreScene"), [] { StoreHelper::ShowStore(); });
    AppendButton(ControlPath(kGroup, "WheelButton"), [] {
        // The spin is taken in the callback given to ShowWheel, not by the press itself. The count
        // stops at 0, so the wheel can be tried with no spins left.
        WheelHelper::ShowWheel([] {
            int& spins = GameData::Get().remian_wheel_number;
            spins = std::max(0, spins - 1);
            Changed("WheelButton", std::to_string(spins));
        });
    });
    AppendButton(ControlPath(kGroup, "OpenAllTheme"), [] {
        ThemeHelper::OpenAllPoker();
        Changed("OpenAllTheme", "all");
    });
    AppendButton(ControlPath(kGroup, "RandomPokerFront"), [] {
        ThemeHelper::RandomPokerFront();
        // The report is a fixed word and does not tell which front was picked. The background
        // button below works the same way.
        Changed("RandomPokerFront", "one");
    });
    AppendButton(ControlPath(kGroup, "RandomPokerBackground"), [] {
        ThemeHelper::RandomPokerBackground();
        Changed("RandomPokerBackground", "one");
    });
    AppendButton(ControlPath(kGroup, "DebugActivity"), [] {
        // The board is looked up on each press, because there may be no deal by then.
        SolitaireBoard* board = OpenBoard();
        if (!board) return mx::log::Info("[Debug] DebugActivity: no deal in play");
        mx::log::Info("[Debug] DebugActivity");
        board->DebugActivity();
    });
    AppendButton(ControlPath(kGroup, "DebugAquarium"), [] {
        const auto& all = MyAquariumHelper::GetAquariumConfigs();
        // Needed before the pick: an empty catalogue has no valid index.
        if (all.empty()) return mx::log::Warning("[Debug] DebugAquarium: no aquariums in the catalogue");
        // The upper bound is excluded for whole numbers, so five aquariums give an index from 0 to
        // 4.
        const auto& pick = all[static_cast<std::size_t>(mx::Random::Range(0, static_cast<int>(all.size())))];
        mx::log::Infof("[Debug] DebugAquarium {}", pick.string_aquarium);
        MyAquariumHelper::LoadAquariumWithLoading(pick);
    });
}
