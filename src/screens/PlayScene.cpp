#include "screens/PlayScene.hpp"

#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "board/view/DisableSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "events/Placeholder.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "screens/SettingScene.hpp"

void PlayScene::StartPlay(const SolitaireStart& solitaire_start, std::function<void()> replay_call,
                          GameCall game_call) {
    (void)replay_call;
    SolitaireBoard* board = GetBoard();
    if (!board) {
        mx::log::Error("[Play] the play screen has no board; the deal is not started");
        return;
    }
    if (mx::Node* pause = node()->Find(kPausePath))
        if (auto* button = pause->GetComponent<mx::Button>()) {
            button->onClick.RemoveAllListeners();
            const bool home = solitaire_start.button_home;
            auto left = std::make_shared<bool>(false);  // a second tap on the way out does nothing
            button->onClick.AddListener([home, left] {
                if (!home) {
                    Placeholder::WarnOnce("PauseScene::StartPlay");
                    return;
                }
                if (std::exchange(*left, true)) return;
                MagicHelper::ResetWinNumber();
                MySolitaireHelper::ReturnHome(true);
            });
        }
    if (mx::Node* settings = node()->Find(kSettingsPath)) {
        settings->SetActive(GameData::Get().play_level_tutorial);
        if (auto* button = settings->GetComponent<mx::Button>()) {
            button->onClick.RemoveAllListeners();
            mx::Weak<PlayScene> self(this);
            button->onClick.AddListener([self] {
                PlayScene* play = self.Get();
                SolitaireBoard* on = play ? play->GetBoard() : nullptr;
                const DisableSystem* locks = on ? on->disable_system : nullptr;
                if (!locks || !locks->Available() || !locks->AvailableUndo() || !locks->AvailableDrag())
                    return;
                SettingScene::OpenSettingOverPlay(play);
            });
        }
    }
    mx::Weak<SolitaireBoard> weak(board);
    board->StartBoard(this, solitaire_start,
                      [weak, game_call = std::move(game_call)](const SolitaireResult& r) {
                          if (game_call) game_call(weak.Get(), r);
                      });
}

SolitaireBoard* PlayScene::GetBoard() const {
    mx::Node* n = node()->Find(kBoardPath);
    return n ? n->GetComponent<SolitaireBoard>() : nullptr;
}

mx::Button* PlayScene::GetSkipAnimationButton() const {
    mx::Node* n = node()->Find(kSkipAnimationPath);
    return n ? n->GetComponent<mx::Button>() : nullptr;
}
