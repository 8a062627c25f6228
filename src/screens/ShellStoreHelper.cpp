/*
 * Keeps the list of fish on sale and queues the hub's shell animations and the first-time store
 * tutorial. Sale data is read from and written to the saved record, which is created on first
 * access. The flight and the tutorial are steps on the shared stack, each reporting whether it
 * showed something. After the tutorial's tap a routine waits for the store to open and then shows
 * its help; paths that give up midway call UpdateStack so that the queue is not left waiting.
 */
#include "screens/ShellStoreHelper.hpp"

#include <algorithm>
#include <memory>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Button.hpp"
#include "events/season/EventFlyIn.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/HomeScene.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/ShellStoreScene.hpp"
#include "screens/TutorialHelper.hpp"

using namespace scenebinding;

namespace {

// The host of the tutorial's wait for the store.
DelayBehaviour* Host() {
    // The weak pointer lets a destroyed host be noticed and replaced. The node is marked
    // persistent so that the wait can outlast a change of scenes.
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
    // Unscaled time keeps the limit in real seconds even if game time is slowed or stopped. A wait
    // begun at 100 ends at 105 at the latest.
    const double deadline = mx::Time::UnscaledTime() + ShellStoreHelper::kOpenedWaitSeconds;
    const mx::WaitUntil opened([deadline] {
        ShellStoreScene* store = OpenStore();
        return (store && store->SceneState == BaseScene::_Opened) || mx::Time::UnscaledTime() >= deadline;
    });
    co_await opened;
    // The store is looked up again because the wait also ends on the deadline, when there may be
    // no store or one that is still opening.
    ShellStoreScene* store = OpenStore();
    if (!store || store->SceneState != BaseScene::_Opened) {
        mx::log::Warningf("[ShellStore] the store did not open within {} s; no help",
                          ShellStoreHelper::kOpenedWaitSeconds);
        MyStackHelper::UpdateStack();
        co_return;
    }
    // The store can be closed during the half second before the help, so only a weak pointer is
    // carried over.
    mx::Weak<ShellStoreScene> weak(store);
    MyStackHelper::DelayStack(0.5f, [weak] {
        if (ShellStoreScene* s = weak.Get()) s->OnClickHelp();
    });
}

}  // namespace

// The reference points into the saved record itself. Code that changes it must request the save,
// as UnlockFish and OpenTutorial do.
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
        // One test covers both reasons, so a fish that is on sale from the start and also unlocked
        // is listed once.
        if (fish.shell_buy_unlock || unlocked) fishes.push_back(fish);
    }
    return fishes;
}

void ShellStoreHelper::UnlockFish(const std::string& string_fish) {
    ShellStoreData& data = Data();
    // The list stays absent until the first unlock, which is why GetShellBuyUnlockFishes checks
    // for its presence before searching.
    if (!data.unlock_fishes) data.unlock_fishes.emplace();
    // A round's end that a kill made run again unlocks nothing twice.
    if (std::find(data.unlock_fishes->begin(), data.unlock_fishes->end(), string_fish) != data.unlock_fishes->end())
        return;
    data.unlock_fishes->push_back(string_fish);
    GameData::SaveAtEndOfFrame();
    mx::log::Info("贝壳商店解锁鱼[" + string_fish + "]");
}

HomeScene* ShellStoreHelper::Hub() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* hub = dynamic_cast<HomeScene*>(s); hub && !hub->IsPendingDestroy()) return hub;
    return nullptr;
}

// The order matters: the flight is queued ahead of the tutorial, so the shells arrive before the
// button is explained.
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
    // The button may still be hidden when the first shells come, and it is the target of the
    // flight, so it is shown first.
    button->node()->SetActive(true);
    EventFlyIn::Options fly;
    fly.template_name = std::string(kFlyTemplate);
    fly.text = mx::Formatter::Format("+{0}", reward_number);
    fly.side = EventFlyIn::Side::Right;
    fly.sound = std::string(kCollectSound);
    return EventFlyIn::Run(hub, button->node(), std::move(fly));
}

bool ShellStoreHelper::OpenTutorial() {
    ShellStoreData& data = Data();
    if (data.play_tutorial) return false;
    HomeScene* hub = Hub();
    mx::Button* button = hub ? hub->btn_shell_store_button : nullptr;
    if (!button) return false;
    // The flag is set only once the hub's button is found, so a call without the hub leaves the
    // tutorial for another time. It is saved before the one-second delay, so an interrupted
    // tutorial is not repeated.
    data.play_tutorial = true;
    GameData::SaveAtEndOfFrame();
    button->node()->SetActive(true);
    mx::Weak<mx::Button> weak(button);
    MyStackHelper::DelayStack(1.f, [weak] {
        mx::Button* b = weak.Get();
        // True has already been returned for this step, so if the button vanished during the delay
        // the queue has to be moved on from here.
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
