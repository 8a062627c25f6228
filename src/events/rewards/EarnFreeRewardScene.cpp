/*
 * Wires the popup's label and two buttons, then carries a claim through video, rewards popup and
 * closing. Callbacks that can outlive the scene hold it weakly and check it before each use.
 */
#include "events/rewards/EarnFreeRewardScene.hpp"

#include <string>
#include <utility>

#include "engine/Formatter.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "events/rewards/MyEarnFreeRewardHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "services/MyAdHelper.hpp"

using namespace scenebinding;

namespace {

// Replaces the button's listeners, so starting the offer again does not make one click act twice;
// a missing button is skipped.
void Rebind(mx::Node* root, std::string_view path, std::function<void()> action) {
    if (mx::Button* b = ButtonAt(root, path)) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(action));
    }
}

}  // namespace

void EarnFreeRewardScene::StartEarnFreeReward(std::function<void()> action) {
    action_ = std::move(action);
    mx::Node* root = node()->Find(kRoot);
    if (!root) return;
    // 1.
    SetText(root, "little_icon/label", mx::Formatter::Format("+{0}", MyEarnFreeRewardHelper::earn_free_number));
    mx::Weak<EarnFreeRewardScene> self(this);
    // 2.
    Rebind(root, "title_background/close_button", [self] {
        if (EarnFreeRewardScene* s = self.Get()) s->Close();
    });
    // 3.
    Rebind(root, "claim_button", [self] {
        if (EarnFreeRewardScene* s = self.Get()) s->Claim();
    });
}

void EarnFreeRewardScene::Close() {
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}

void EarnFreeRewardScene::Claim() {
    if (watching_ || claimed_) return;
    // Set before the video is requested, so a second tap meanwhile returns above.
    watching_ = true;
    mx::Weak<EarnFreeRewardScene> self(this);
    // The action is copied into the callback, so a completed video still gives the coins and runs
    // it when the scene is already gone.
    MyAdHelper::ShowRewardVideoWithLoading([self, action = action_](bool watched) {
        EarnFreeRewardScene* s = self.Get();
        // Cleared for either outcome, so an unfinished video lets the player claim again; after a
        // completed one claimed_ takes over the block.
        if (s) s->watching_ = false;
        if (!watched) return;
        if (s) s->claimed_ = true;
        // The coins pay at the rewards popup's OK, which closes this offer too.
        MyDirtyHelper::CollectBoosters({{BoosterHelper::kCoins, MyEarnFreeRewardHelper::earn_free_number}}, {},
                                       [self] {
                                           if (EarnFreeRewardScene* offer = self.Get()) offer->Close();
                                       });
        // The minute starts from the completed video.
        if (action) action();
    });
}
