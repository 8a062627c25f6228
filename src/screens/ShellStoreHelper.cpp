#include "screens/ShellStoreHelper.hpp"

#include <algorithm>
#include <memory>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UICanvas.hpp"
#include "screens/HomeScene.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/ShellStoreScene.hpp"
#include "screens/TutorialHelper.hpp"

using namespace scenebinding;

namespace {

// The end of one shell flight, run once: by the flight's last step, or by the hub going
// first (its input and the aquarium's must not stay locked).
struct FlightEnd {
    mx::Weak<BaseScene> hub;
    std::string lock;
    bool done = false;

    void Run() {
        if (done) return;
        done = true;
        MyAquariumHelper::UpdateRaycaster(true);
        if (BaseScene* h = hub.Get()) h->DeleteGraphicRaycaster(lock);
        MyStackHelper::UpdateStack();
    }
};

// Sits on the hub for the length of a flight.
class FlightGuard : public mx::Component {
public:
    std::shared_ptr<FlightEnd> end;
    void OnDestroy() override {
        if (end) end->Run();
    }
};

// The host of the tutorial's wait for the store.
DelayBehaviour* Host() {
    static mx::Weak<DelayBehaviour> host;
    if (DelayBehaviour* h = host.Get(); h && !h->IsPendingDestroy()) return h;
    mx::Node* node = mx::Node::Create("ShellStoreHelper");
    node->persistent = true;
    DelayBehaviour* made = node->AddComponent<DelayBehaviour>();
    host = made;
    return made;
}

ShellStoreScene* OpenStore() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* store = dynamic_cast<ShellStoreScene*>(s); store && !store->IsPendingDestroy())
            return store;
    return nullptr;
}

// After the tutorial's tap: the store the hub opened shows its help once it has opened.
mx::Routine HelpWhenOpened() {
    const double deadline = mx::Time::UnscaledTime() + ShellStoreHelper::kOpenedWaitSeconds;
    const mx::WaitUntil opened([deadline] {
        ShellStoreScene* store = OpenStore();
        return (store && store->SceneState == BaseScene::_Opened) || mx::Time::UnscaledTime() >= deadline;
    });
    co_await opened;
    ShellStoreScene* store = OpenStore();
    if (!store || store->SceneState != BaseScene::_Opened) {
        mx::log::Warningf("[ShellStore] the store did not open within {} s; no help",
                          ShellStoreHelper::kOpenedWaitSeconds);
        MyStackHelper::UpdateStack();
        co_return;
    }
    mx::Weak<ShellStoreScene> weak(store);
    MyStackHelper::DelayStack(0.5f, [weak] {
        if (ShellStoreScene* s = weak.Get()) s->OnClickHelp();
    });
}

}  // namespace

ShellStoreData& ShellStoreHelper::Data() {
    GameData& data = GameData::Get();
    if (!data.shellstore_data) data.shellstore_data.emplace();
    return *data.shellstore_data;
}

std::vector<FishConfig> ShellStoreHelper::GetShellBuyUnlockFishes() {
    const ShellStoreData& data = Data();
    std::vector<FishConfig> fishes;
    for (const FishConfig& fish : MyAquariumHelper::GetUniqueFishes()) {
        const bool unlocked =
            data.unlock_fishes && std::find(data.unlock_fishes->begin(), data.unlock_fishes->end(),
                                            fish.string_fish) != data.unlock_fishes->end();
        if (fish.shell_buy_unlock || unlocked) fishes.push_back(fish);
    }
    return fishes;
}

void ShellStoreHelper::UnlockFish(const std::string& string_fish) {
    ShellStoreData& data = Data();
    if (!data.unlock_fishes) data.unlock_fishes.emplace();
    data.unlock_fishes->push_back(string_fish);
    GameData::SaveAtEndOfFrame();
    mx::log::Info("贝壳商店解锁鱼[" + string_fish + "]");
}

HomeScene* ShellStoreHelper::Hub() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* hub = dynamic_cast<HomeScene*>(s); hub && !hub->IsPendingDestroy()) return hub;
    return nullptr;
}

void ShellStoreHelper::AppendBoosterShell(int reward_number) {
    if (reward_number <= 0) return;
    MyStackHelper::AppendStack([reward_number] { return FlyShells(reward_number); }, 0);
    AppendOpenShellStoreScene();
}

void ShellStoreHelper::AppendOpenShellStoreScene() {
    MyStackHelper::AppendStack([] { return OpenTutorial(); }, 0);
}

bool ShellStoreHelper::FlyShells(int reward_number) {
    HomeScene* hub = Hub();
    mx::Button* button = hub ? hub->btn_shell_store_button : nullptr;
    if (!button) return false;
    button->node()->SetActive(true);
    mx::Weak<HomeScene> weak_hub(hub);
    mx::Weak<mx::Button> weak_button(button);
    MyStackHelper::DelayStack(0.25f, [weak_hub, weak_button, reward_number] {
        HomeScene* home = weak_hub.Get();
        mx::Button* shell_button = weak_button.Get();
        ::UICanvas* canvas = home ? home->GetUICanvas() : nullptr;
        auto asset = LoaderHelper::GetAsset<mx::Template>(kFlyTemplate);
        if (!shell_button || !canvas || !asset) {
            if (home && !asset)
                mx::log::Warningf("[ShellStore] no {}; the shells arrive without their flight", kFlyTemplate);
            MyStackHelper::UpdateStack();
            return;
        }
        // The button stands where its column puts it now that it shows.
        mx::LayoutRebuilder::ForceRebuild(home->node());
        mx::Node* target = shell_button->node();
        mx::Node* fly = asset->Instantiate(canvas->node());
        SetText(fly, "", mx::Formatter::Format("+{0}", reward_number));
        const mx::Vec3 at = target->WorldPosition();
        auto local = [fly](mx::Vec3 world) {
            const mx::Vec2 p = fly->Parent()->InverseTransformPoint({world.x, world.y});
            return mx::Vec3{p.x, p.y, 0};
        };
        fly->position = local(at + mx::Vec3{2, 0, 0});
        auto end = std::make_shared<FlightEnd>();
        end->hub = home;
        end->lock = home->AppendGraphicRaycaster();
        MyAquariumHelper::UpdateRaycaster(false);
        auto* guard = home->node()->AddComponent<FlightGuard>();
        guard->end = end;
        mx::Weak<FlightGuard> weak_guard(guard);
        mx::Weak<mx::Node> weak_fly(fly);
        mx::Sequence& s = mx::Tweens::MakeSequence();
        s.Append(mx::DOLocalMove(fly, local(at + mx::Vec3{2.5f, 0, 0}), 0.3f))
            .Append(mx::DOLocalMove(fly, local(at), 0.4f))
            .AppendCallback([weak_fly] {
                MyAudioHelper::PlaySound(std::string(kCollectSound));
                if (mx::Node* f = weak_fly.Get()) mx::Destroy(f);
            })
            .Append(mx::DOScale(target, 1.1f, 0.15f))
            .Append(mx::DOScale(target, 1.f, 0.15f));
        s.OnComplete([end, weak_guard] {
            end->Run();
            if (FlightGuard* g = weak_guard.Get()) mx::Destroy(g);
        });
    });
    return true;
}

bool ShellStoreHelper::OpenTutorial() {
    ShellStoreData& data = Data();
    if (data.play_tutorial) return false;
    HomeScene* hub = Hub();
    mx::Button* button = hub ? hub->btn_shell_store_button : nullptr;
    if (!button) return false;
    data.play_tutorial = true;
    GameData::SaveAtEndOfFrame();
    button->node()->SetActive(true);
    mx::Weak<mx::Button> weak(button);
    MyStackHelper::DelayStack(1.f, [weak] {
        mx::Button* b = weak.Get();
        if (!b || b->IsPendingDestroy()) {
            MyStackHelper::UpdateStack();
            return;
        }
        TutorialInfo info;
        info.tutorial_button = b;
        info.tutorial_arrow_angle = 30;
        info.tutorial_arrow_position = {95, -220, 0};
        // The tap opens the store (the hub's own handler); its help follows.
        info.finish_action = [] { Host()->StartRoutine(HelpWhenOpened()); };
        TutorialHelper::StartButtonTutorial(std::move(info));
    });
    return true;
}
