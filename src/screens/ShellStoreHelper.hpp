#pragma once
// The shell store's coordinator: which special fish are on sale, the store's saved flags,
// the "+N" shells flying to the hub's shell store button and, the first time shells
// arrive, the one-off tutorial on that button. The fly-in and the tutorial are hub queue
// steps; without the hub they show nothing. Static; main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "aquarium/FishConfig.hpp"
#include "screens/ShellStoreData.hpp"

class HomeScene;

class ShellStoreHelper {
public:
    static constexpr std::string_view kFlyTemplate = "level_reward_shell.prefab";
    static constexpr std::string_view kCollectSound = "home_puzzle_collect";
    // The longest wait for the store to report "Opened" after the tutorial's tap (real s).
    static constexpr double kOpenedWaitSeconds = 5;

    // GameData.shellstore_data, made when absent.
    static ShellStoreData& Data();
    // The special fish, in table order, on sale from the start or unlocked by the battle
    // pass. Owned ones stay on sale.
    static std::vector<FishConfig> GetShellBuyUnlockFishes();
    // The battle pass puts a fish on sale.
    static void UnlockFish(const std::string& string_fish);

    // Queues the flight of `reward_number` shells to the hub's button (above 0 only), then
    // the first-time tutorial. The shells are credited by the caller.
    static void AppendBoosterShell(int reward_number);
    // Queues the first-time tutorial on the hub's shell store button.
    static void AppendOpenShellStoreScene();

    // The queue steps themselves: true when they show something.
    static bool FlyShells(int reward_number);
    static bool OpenTutorial();

private:
    static HomeScene* Hub();
};
