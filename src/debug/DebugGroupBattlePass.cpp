// Group 007: the battle pass's record: cleared, or tiers made claimable.
#include "app/GameData.hpp"
#include "debug/DebugHelper.hpp"
#include "engine/Log.hpp"

namespace {

constexpr std::string_view kGroup = "group_007";

// Both lists are replaced, not added to, so tiers set by an earlier press are gone. Without a
// record, as right after BattlePassDataClear, it logs and changes nothing.
void Claimable(std::string_view control, std::vector<int> normal, std::vector<int> video) {
    auto& pass = GameData::Get().battle_pass_data;
    if (!pass) return mx::log::Infof("[Debug] {}: no battle pass record", control);
    pass->normal_indexs = std::move(normal);
    pass->video_indexs = std::move(video);
    DebugHelper::Changed(control, "claimable");
}

}  // namespace

void DebugHelper::UpdateGroup007() {
    AppendButton(ControlPath(kGroup, "BattlePassDataClear"), [] {
        // Drops the whole record rather than emptying its lists. Claimable then has nothing to
        // write to until a new record exists.
        GameData::Get().battle_pass_data.reset();
        Changed("BattlePassDataClear", "none");
        Restart();
    });
    AppendButton(ControlPath(kGroup, "BattlePassReward_58_58"),
                 [] { Claimable("BattlePassReward_58_58", {58}, {58}); });
    AppendButton(ControlPath(kGroup, "BattlePassReward_59_59"),
                 [] { Claimable("BattlePassReward_59_59", {59}, {59}); });
    // The empty second list also clears any video tiers set by the other two buttons.
    AppendButton(ControlPath(kGroup, "BattlePassReward__58"), [] { Claimable("BattlePassReward__58", {58}, {}); });
}
