/*
 * Runs the rescue offer from its first display to its one answer. StartResurrection stores the
 * board and callback and binds the buttons; every way out goes through Finish, which closes the
 * screen and reports the result. Both payments pass CheckPaid before anything is spent. answered_
 * stops the handlers after the answer, and video_running_ stops a second payment while a video is
 * pending. The button and video callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "screens/ResurrectionScene.hpp"

#include <memory>
#include <utility>

#include "board/view/ActivitySystem.hpp"
#include "board/view/ResurrectionSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StoreHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyAdHelper.hpp"

using namespace scenebinding;

void ResurrectionScene::StartResurrection(SolitaireBoard* solitaire_board, Answer call_back) {
    board_ = solitaire_board;
    call_back_ = std::move(call_back);
    mx::Node* root = node();
    mx::Weak<ResurrectionScene> self(this);
    // 1. 2. One way to pay: the video when one is loaded, else the coins.
    const bool video = GoogleAdHelper::Get()->IsVideoAdReady();
    SetActive(root, kVideoPath, video);
    SetActive(root, kCoinsPath, !video);
    SetText(root, kCoinsLabelPath, std::to_string(kCoins));
    OnClick(root, kVideoPath, [self] {
        if (ResurrectionScene* s = self.Get()) s->OnVideo();
    });
    OnClick(root, kCoinsPath, [self] {
        if (ResurrectionScene* s = self.Get()) s->OnCoins();
    });
    // 3.
    rewards_.clear();
    // With no board, or no rewards collected on it, the list stays empty and give up goes straight
    // to the streak warning.
    if (solitaire_board) {
        if (solitaire_board->puzzle_system && solitaire_board->puzzle_system->RewardNumber() > 0)
            rewards_.emplace_back(
                "level_reward_puzzle",
                mx::Formatter::Format("x{0}", solitaire_board->puzzle_system->RewardNumber()));
        if (solitaire_board->battle_pass_system && solitaire_board->battle_pass_system->RewardNumber() > 0)
            rewards_.emplace_back(
                "level_reward_battle_pass",
                mx::Formatter::Format("x{0}", solitaire_board->battle_pass_system->RewardNumber()));
    }
    // 4. 5.
    OnClick(root, kGiveUpPath, [self] {
        if (ResurrectionScene* s = self.Get()) s->OnGiveUp();
    });
    OnClick(root, kClosePath, [self] {
        if (ResurrectionScene* s = self.Get()) s->Finish(ResurrectionResult::Cancel);
    });
}

// Asks again at the moment of the tap. On false the screen has already answered, so the caller
// must only return.
bool ResurrectionScene::CheckPaid() {
    if (ResurrectionSystem::CanResurrection(board_.Get())) return true;
    mx::log::Warning("[Resurrection] no card could go up; nothing is spent and the offer closes");
    Finish(ResurrectionResult::Cancel);
    return false;
}

void ResurrectionScene::OnVideo() {
    // CheckPaid comes last because it can close the offer; the two flags must rule out a repeated
    // tap first.
    if (answered_ || video_running_ || !CheckPaid()) return;
    video_running_ = true;
    mx::Weak<ResurrectionScene> self(this);
    MyAdHelper::ShowRewardVideoWithLoading([self](bool watched) {
        ResurrectionScene* s = self.Get();
        if (!s) return;
        // Cleared whether or not the video was watched, so after an unwatched one the offer stays
        // open for another try.
        s->video_running_ = false;
        if (watched) s->Finish(ResurrectionResult::WatchVideo);
    });
}

void ResurrectionScene::OnCoins() {
    if (answered_ || video_running_ || !CheckPaid()) return;
    // When the coins can't be taken, the store opens and the offer stays unanswered, so the player
    // can tap again afterwards.
    if (!BoosterHelper::UseBooster("booster_coins", kCoins)) {
        StoreHelper::ShowStore();
        return;
    }
    Finish(ResurrectionResult::WatchVideo);
}

void ResurrectionScene::OnGiveUp() {
    if (answered_) return;
    if (!rewards_.empty()) {
        mx::Node* pointer = node()->Find(kPointerPath);
        if (pointer)
            MyDirtyHelper::CreateBoostersMessage(pointer, Text("give_up_message"), rewards_, {},
                                                 kTipTemplate);
        // Cleared even when the pointer node is missing, so this branch runs once and the next tap
        // goes on to give up.
        rewards_.clear();
        is_show_other = false;
        return;
    }
    if (is_show_other) {
        // Closing the warning keeps the streak: the reset and the answer ride on its confirm.
        // Giving up stays on this screen, so the confirmed warning closes with the offer.
        mx::Weak<ResurrectionScene> self(this);
        // The confirm action needs the message that CreateMessage returns only after the action is
        // built. Both share this holder, which is filled on return and read on confirm.
        auto warning = std::make_shared<mx::Weak<BaseScene>>();
        *warning = MagicHelper::CreateMessage([self, warning] {
            ResurrectionScene* s = self.Get();
            if (!s || s->answered_) return;
            MagicHelper::ResetWinNumber();
            if (BaseScene* w = warning->Get())
                MySceneManager::GetDefault()->Close(w, &SceneEffects::ScaleFadeOutEffect);
            s->Finish(ResurrectionResult::GiveUp);
        });
        return;
    }
    MagicHelper::ResetWinNumber();
    Finish(ResurrectionResult::GiveUp);
}

void ResurrectionScene::Finish(ResurrectionResult result) {
    if (std::exchange(answered_, true)) return;
    // Moved to a local before Close, so the call below no longer depends on this screen's members.
    Answer answer = std::move(call_back_);
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    if (answer) answer(result);
}
