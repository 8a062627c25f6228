#pragma once
// The ad policy every screen calls: whether a banner, an interstitial or an app-open ad
// may show (ad removal, won deals, the facade's pauses, load deadlines), read from
// remote configuration at each use. Every operation that takes a callback calls it
// exactly once, also when no ad can show. Rewarded videos are never held back by
// pacing or by the ad removal. The "WithLoading" operations put the ad behind the waiting
// overlay (WaitingVideoScene), which loads it, shows it and reports once. Main thread only.

#include <functional>
#include <string_view>

#include "engine/Routine.hpp"

class MyAdHelper {
public:
    // Real seconds since start-up: the start-up ad's request time, then its deadline.
    static inline double realtimeSinceStartup = 0;

    // Longest wait for the start-up ad, whatever "firstAdWithLoading" says (seconds).
    static constexpr double kFirstAdLimitSeconds = 10;
    // Longest wait for a video or interstitial load behind the overlay (real seconds): a load
    // that never answers counts as failed.
    static constexpr double kLoadLimitSeconds = 10;
    static constexpr const char* kVideoNoReady = "message_video_no_ready";
    static constexpr const char* kToastTemplate = "toast_message_ui.prefab";

    static mx::Routine StartInitialized();
    static void RequestStartFullAd();
    static mx::Routine WaitingShowStartFullAd();
    static void ShowAppOpenAd();

    static void ShowInterstitialAdWithLoading(std::function<void()> callback);
    static void ShowRewardVideoWithLoading(std::function<void(bool)> callback);

    static void ShowBanner();
    static bool IsBannerReady();
    static void DestroyBanner();

    // The won deals the thresholds compare with.
    static int PlayWinNumber();
};
