/*
 * Wires the pause dialog's buttons and carries out the player's choice. Each choice passes a
 * warning dialog first, and only a confirmed one that wins Choose resets the win number and goes
 * on to replay, deal anew or go home. The callbacks hold the dialog weakly, because the warnings
 * answer later, when it may be closed.
 */
#include "screens/PauseScene.hpp"

#include <utility>

#include "app/MySolitaireHelper.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Node.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/ui/Button.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "framework/MyDelayHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "services/ApplicationVersionHelper.hpp"
#include "services/MyAdHelper.hpp"
#include "services/MyVideoHelper.hpp"

using namespace scenebinding;

void PauseScene::StartPlay(SolitaireBoard* solitaire_board, std::function<void()> replay_call) {
    board_ = solitaire_board;
    replay_call_ = std::move(replay_call);
    mx::Node* root = node();
    mx::Weak<PauseScene> self(this);
    OnClick(root, kClosePath, [self] {
        if (PauseScene* s = self.Get()) s->Close();
    });
    // Replay: the streak warning first, when a streak is at stake.
    OnClick(root, kReplayPath, [self] {
        MagicHelper::CreateMessage([self] {
            PauseScene* s = self.Get();
            // Choose comes last in the test, so a dialog that is gone does not use up the choice.
            if (!s || !s->Choose()) return;
            MagicHelper::ResetWinNumber();
            // Copied out because closing may destroy the dialog and its member along with it; the
            // replay then runs from the local copy.
            std::function<void()> replay = s->replay_call_;
            s->Close();
            if (replay) replay();
            InterstitialLater();
        });
    });
    // Shared by new deal and home, which differ only in `then`. Declining leaves chosen_
    // untouched, so the player can still pick another button.
    auto give_up = [self](std::function<void()> then) {
        PauseScene* s = self.Get();
        if (!s) return;
        MyDirtyHelper::ShowGiveupByRewards(s->board_.Get(), [self, then = std::move(then)](bool go_on) {
            PauseScene* p = self.Get();
            if (!go_on || !p || !p->Choose()) return;
            MagicHelper::ResetWinNumber();
            then();
        });
    };
    // Without a board there are no start settings, and both buttons are hidden.
    const SolitaireStart* start = solitaire_board ? &solitaire_board->solitaire_start : nullptr;
    SetActive(root, kNewDealPath, start && start->button_new_deal);
    SetActive(root, kHomePath, start && start->button_home);
    OnClick(root, kNewDealPath, [give_up] {
        give_up([] {
            MySolitaireHelper::PlayNormalSoltaireLevel(nullptr);
            InterstitialLater();
        });
    });
    OnClick(root, kHomePath, [give_up] { give_up([] { NavigationHome(true); }); });
    // Comes after the buttons are shown or hidden, so the layout closes the gaps now.
    if (mx::Node* buttons = root->Find(kButtonsPath)) mx::LayoutRebuilder::ForceRebuild(buttons);
}

bool PauseScene::Choose() {
    // True for the first caller only. Nothing sets the flag back, so one dialog carries out one
    // choice.
    return !std::exchange(*chosen_, true);
}

void PauseScene::Close() {
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}

void PauseScene::InterstitialLater() {
    // On the game's own delay node: the pause dialog and its screen are gone by then.
    MyDelayHelper::DelayRunning("pause_interstitial", kInterstitialWait,
                                [] { MyAdHelper::ShowInterstitialAdWithLoading(nullptr); });
}

void PauseScene::NavigationHome(bool with_interstitial) {
    MyAquariumHelper::NavigationHomeScene([with_interstitial](HomeScene* hub) {
        // The old queue is emptied before the new entries go in, and the hub is bound once they
        // are all queued; clearing later would drop them.
        MyStackHelper::ClearStack();
        ApplicationVersionHelper::OpenApplicationVersion(false);
        MySolitaireHelper::AppendOpenStack();
        WheelHelper::AppendWheelStack();
        MyVideoHelper::AppendRewardVideoStack();
        if (hub) MyStackHelper::BanndingScene(hub);
        if (with_interstitial) MyAdHelper::ShowInterstitialAdWithLoading(nullptr);
    });
}
