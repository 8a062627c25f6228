#include "services/MyVideoHelper.hpp"

#include "engine/Scene.hpp"
#include "events/Placeholder.hpp"
#include "screens/HomeScene.hpp"

void MyVideoHelper::AppendRewardVideoStack() {
    Placeholder::AppendStack("MyVideoHelper::AppendRewardVideoStack");
    if (HomeScene* hub = mx::Scene::FindObjectOfType<HomeScene>())
        Placeholder::BindButton(hub->node(), kButtonPath, "MyVideoHelper::UpdateRewardVideoRunning");
}
