/*
 * Opens the offer popup unless one was paid within the last minute, and hands it a callback that
 * stamps date_time, the value the next Blocked test reads.
 */
#include "events/rewards/MyEarnFreeRewardHelper.hpp"

#include "engine/Log.hpp"
#include "events/rewards/EarnFreeRewardScene.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"

bool MyEarnFreeRewardHelper::Blocked(mx::DateTime now) {
    const double since = (now - date_time).TotalSeconds();
    // Both ends block: 0 s and 60 s do, 60.5 s and -5 s do not.
    return since >= 0 && since <= kWaitSeconds;
}

void MyEarnFreeRewardHelper::OpenEarnFreeReward() {
    if (Blocked(MySystemHelper::Now())) return;
    auto* scene = MySceneManager::GetDefault()->Popup<EarnFreeRewardScene>(kScene, &SceneEffects::ScaleFadeInEffect,
                                                                          {}, {}, 0.8f);
    if (!scene) {
        mx::log::Errorf("[EarnFreeReward] no {}; no offer", kScene);
        return;
    }
    scene->StartEarnFreeReward([] { date_time = MySystemHelper::Now(); });
}
