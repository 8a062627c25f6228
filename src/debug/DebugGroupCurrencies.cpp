// Group 005: coins, shells, the lucky card's and the battle pass's progress, experience.
#include "app/GameData.hpp"
#include "debug/DebugHelper.hpp"
#include "engine/Node.hpp"
#include "engine/ui/InputField.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/ShellStoreHelper.hpp"

namespace {
constexpr std::string_view kGroup = "group_005";
}

void DebugHelper::UpdateGroup005() {
    AppendInputField(ControlPath(kGroup, "booster_coins"), [](const std::string& text) {
        const auto v = ParseInt(text);
        if (!v) return Refuse("booster_coins", text, "not a whole number");
        // Any screen; never below 0 (the booster store clamps).
        BoosterHelper::RecordBoosterCoins(*v, 1, true);
        // Reads the balance back rather than repeating the entry, so the clamp shows: -50 typed
        // with 30 coins reports 0.
        Changed("booster_coins", std::to_string(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins)));
    });
    AppendInputField(ControlPath(kGroup, "booster_shell"), [](const std::string& text) {
        const auto v = ParseInt(text);
        if (!v) return Refuse("booster_shell", text, "not a whole number");
        // The number is copied into the action, which therefore does not depend on the local v
        // still existing when it runs.
        OnHub([n = *v](HomeScene*) {
            BoosterHelper::RecordBoosterShell(n, 1, true);
            ShellStoreHelper::AppendBoosterShell(n);
            Changed("booster_shell", std::to_string(BoosterHelper::GetBoosterNumber(BoosterHelper::kShell)));
        });
    });
    AppendInputField(ControlPath(kGroup, "lucky_card"), [](const std::string& text) {
        const auto v = ParseInt(text);
        if (!v) return Refuse("lucky_card", text, "not a whole number");
        OnHub([n = *v](HomeScene*) {
            LuckyCardHelper::LevelCompleted(n);
            // Reports the amount passed in, not the resulting progress. The BattlePass field below
            // does the same.
            Changed("lucky_card", std::to_string(n));
        });
    });
    AppendInputField(ControlPath(kGroup, "BattlePass"), [](const std::string& text) {
        const auto v = ParseInt(text);
        if (!v) return Refuse("BattlePass", text, "not a whole number");
        OnHub([n = *v](HomeScene*) {
            MyBattlePassHelper::LevelCompleted(n);
            Changed("BattlePass", std::to_string(n));
        });
    });
    AppendInputField(ControlPath(kGroup, "LevelExp"), [](const std::string& text) {
        const auto v = ParseInt(text);
        if (!v) return Refuse("LevelExp", text, "not a whole number");
        // Refused before the hub is asked for, so this field can only add to the remaining
        // experience.
        if (*v < 1) return Refuse("LevelExp", text, "experience to grant is 1 or more");
        OnHub([n = *v](HomeScene*) {
            int& remain = GameData::Get().remain_level_exp;
            // Added in 64 bits and then capped: 2,147,483,000 plus 1,000 is stored as
            // 2,147,483,647 instead of overflowing.
            remain = static_cast<int>(std::min<long long>(static_cast<long long>(remain) + n, INT32_MAX));
            // Takes no amount, so the grant has to be in remain_level_exp before this call.
            MyExperienceHelper::StartRemianLevelExperience();
            Changed("LevelExp", std::to_string(n));
        });
    });
    // Grants nothing itself: it writes the missing experience into the LevelExp field. If
    // LevelExperience gives 500 and the total is 320, the field reads 180. A total at or above the
    // level's figure gives 0 or less, which LevelExp refuses.
    AppendButton(ControlPath(kGroup, "NextLevelExp"), [this] {
        mx::Node* input = Find(ControlPath(kGroup, "LevelExp/Input"));
        auto* field = input ? input->GetComponent<mx::InputField>() : nullptr;
        if (!field) return;
        const GameData& data = GameData::Get();
        field->SetText(std::to_string(MyExperienceHelper::LevelExperience(data.player_level) - data.total_experience));
    });
}
