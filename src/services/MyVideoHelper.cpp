#include "services/MyVideoHelper.hpp"

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/StatisticsHelper.hpp"
#include "services/FirebaseHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyAdHelper.hpp"

mx::Node* MyVideoHelper::FindButton(HomeScene* home_scene) {
    if (!home_scene || home_scene->IsPendingDestroy()) return nullptr;
    mx::Node* pannel = home_scene->node()->Find(kHomePannel);
    return pannel ? pannel->Find(kButton) : nullptr;
}

void MyVideoHelper::AppendRewardVideoStack() {
    const int generation = ++generation_;
    if (mx::Node* button = FindButton(mx::Scene::FindObjectOfType<HomeScene>())) button->SetActive(false);
    // Compared as a float: 2.5 needs 3 wins.
    if (FirebaseHelper::GetFloatValue("video_open_level") > static_cast<float>(StatisticsHelper::PlayWinNumber()))
        return;
    MyStackHelper::AppendStack(
        [generation] {
            if (generation != generation_) return false;  // a newer arrival queued its own
            HomeScene* hub = mx::Scene::FindObjectOfType<HomeScene>();
            if (mx::Node* button = FindButton(hub)) hub->StartRoutine(UpdateRewardVideoRunning(hub, button));
            return false;
        },
        0, "MyVideoHelper::UpdateRewardVideoRunning");
}

mx::Routine MyVideoHelper::UpdateRewardVideoRunning(HomeScene* /*home_scene*/, mx::Node* btn_reward_video) {
    const int generation = generation_;
    mx::Weak<mx::Node> button(btn_reward_video);
    while (!GoogleAdHelper::Get()->IsVideoAdReady()) {
        if (mx::Node* b = button.Get()) b->SetActive(false);
        co_await mx::WaitSeconds(kReadyPollSeconds);
        if (generation != generation_) co_return;
    }
    mx::Node* b = button.Get();
    if (!b || generation != generation_) co_return;
    // Shown and bound even while the hub's title group is still hidden for its entrance: it
    // comes into view with the group.
    b->SetActive(true);
    auto* click = b->GetComponent<mx::Button>();
    if (!click) co_return;
    click->onClick.RemoveAllListeners();
    click->onClick.AddListener([button] {
        MyAdHelper::ShowRewardVideoWithLoading([button](bool watched) {
            if (!watched) return;  // the offer stays for another try
            // Paid at the report, the hub there or not; the record is written this frame.
            PassLevelHelper::AppendBoosterConfigs(Rewards(), 1);
            GameData::SaveAtEndOfFrame();
            mx::log::Infof("[Ads] the free-coins video paid {} coins", kRewardCoins);
            if (mx::Node* n = button.Get()) n->SetActive(false);
        });
    });
}
