#pragma once
// Opening screens whose templates live in asset bundles: hold the hub's popup queue and
// its touches, wait (bounded) until the bundle is on the device and loaded, open the
// screen, and unload the bundle after the last screen using it is gone, except bundles
// kept loaded on capable devices. At most one open is pending; a new one cancels it.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/SceneOpenAction.hpp"

class BundleHelper {
public:
    static constexpr std::string_view kHostName = "BundleHelper";
    static constexpr std::string_view kStackToken = "loading_asset_bundle";
    // The longest the hub stays held for a bundle that is not there yet (real seconds).
    static constexpr double kWaitLimit = 15;

    static inline mx::Weak<BehaviourScript> _behaviourScript;
    static inline std::vector<std::string> AssetBundleForever{"puzzle.assetbundle"};

    // Makes the host object "BundleHelper" unless it exists, then waits one frame.
    static mx::Routine StartInitialized();
    // Cancels a pending open (its holds released) and starts this one. `could_not_open`
    // runs when the bundle did not come in time or the screen did not open (not when a
    // later open cancels this one).
    static void LoadingAssetBundle(std::string asset_bundle, SceneOpenAction open,
                                   std::function<void()> could_not_open = {});
    static mx::Routine LoadingAssetBundleRunning(std::string asset_bundle, SceneOpenAction open,
                                                 std::function<void()> could_not_open = {});
    // High tier: true unless kept forever; low tier: always.
    static bool IsAutoUnload(std::string_view asset_bundle);
    // Screens open now from this bundle (tests).
    static int OpenScreens(std::string_view asset_bundle);
    static void ResetProcess();

private:
    static BehaviourScript* Host();
    static inline std::map<std::string, int, std::less<>> open_screens_;
};
