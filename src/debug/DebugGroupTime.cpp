// Group 001: time scale, the player's level, and the running deal: win, lose, rescue or
// let the robot play it.
#include <algorithm>

#include "app/GameData.hpp"
#include "board/view/RobotPlayer.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "debug/DebugHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PassLevelHelper.hpp"

namespace {
constexpr std::string_view kGroup = "group_001";
}

void DebugHelper::UpdateGroup001() {
    AppendInputField(ControlPath(kGroup, "TimeScale"), [](const std::string& text) {
        const auto v = ParseDecimal(text);
        if (!v) return Refuse("TimeScale", text, "not a number");
        // 250 becomes 100 and -1 becomes 0. At 0 game time stands still, yet the panel's clock
        // goes on because it waits in real seconds.
        const float scale = std::clamp(*v, 0.f, 100.f);
        mx::Time::SetTimeScale(scale);
        mx::log::Infof("[Debug] TimeScale {}", scale);
    });
    AppendButton(ControlPath(kGroup, "RecoverTimeScale"), [] {
        mx::Time::SetTimeScale(1);
        mx::log::Info("[Debug] RecoverTimeScale 1");
    });
    AppendInputField(ControlPath(kGroup, "PlayerLevel"), [](const std::string& text) {
        const auto v = ParseInt(text);
        if (!v) return Refuse("PlayerLevel", text, "not a whole number");
        if (*v < 0) return Refuse("PlayerLevel", text, "a level is 0 or more");
        // Only the level is written. The total experience stays, so what NextLevelExp works out
        // changes with it.
        GameData::Get().player_level = *v;
        // Runs after the level is stored, so the hub can draw the new value. The cast gives null
        // when there is no hub or it is not a HomeScene, and then only the record changes.
        if (auto* hub = dynamic_cast<HomeScene*>(PassLevelHelper::FindHub())) hub->UpdateLevelProgress();
        Changed("PlayerLevel", std::to_string(*v));
    });
    AppendButton(ControlPath(kGroup, "LevelCompleted"), [] {
        // Looked up at each press, since the panel can be used with no deal open. The player is
        // told so by a toast.
        SolitaireBoard* board = OpenBoard();
        if (!board) return Toast(kNotInDeal);
        mx::log::Info("[Debug] LevelCompleted");
        board->DebugLevelCompleted();
    });
    AppendButton(ControlPath(kGroup, "LevelReplay"), [] {
        SolitaireBoard* board = OpenBoard();
        if (!board) return Toast(kNotInDeal);
        mx::log::Info("[Debug] LevelReplay");
        // Despite the control's name, this takes the board's LevelFaild path and calls no replay
        // method.
        board->LevelFaild();
    });
    AppendButton(ControlPath(kGroup, "AIPlayer"), [] {
        // The same switch as the scripts' `robot` line.
        const std::string why = RobotPlayer::ScriptCommand();
        // An empty answer means the robot has taken over the deal. Any other text is the command's
        // own message and is logged as it stands.
        if (why.empty())
            mx::log::Info("[Debug] AIPlayer: the robot plays the deal");
        else
            mx::log::Infof("[Debug] AIPlayer: {}", why);
    });
    AppendButton(ControlPath(kGroup, "ResurrectionButton"), [] {
        SolitaireBoard* board = OpenBoard();
        // With no deal this button only logs, while the win and lose buttons above show a toast.
        if (!board) return mx::log::Info("[Debug] ResurrectionButton: no deal in play");
        mx::log::Info("[Debug] ResurrectionButton");
        board->Resurrection();
    });
}
