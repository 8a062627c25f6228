#pragma once
// The overlay a full-screen ad that the player waits for sits behind: a dim screen on the
// front layer with a turning ring and, after a while, a Skip button. It loads the ad,
// shows it and reports the outcome exactly once, whether the ad completed, failed, was
// skipped or the overlay was destroyed early (then the ad is destroyed too). One overlay
// runs at a time: a second asks answers at once. Every wait has a bound: skip delays are
// held to 0-10 s, a load that does not answer in 10 s real counts as failed, and a video
// left on screen for 120 s of foreground time is reported and destroyed. Main thread only.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/Routine.hpp"
#include "framework/BaseScene.hpp"

struct AdWait;

class WaitingVideoScene : public BaseScene {
public:
    static constexpr std::string_view kTemplate = "waiting_video_scene.prefab";
    static constexpr std::string_view kSkipPath = "main_canvas/background_button/skip_button";
    static constexpr double kSkipLimitSeconds = 10;
    static constexpr double kLoadLimitSeconds = 10;
    static constexpr double kShowLimitSeconds = 120;
    static constexpr double kRetrySeconds = 0.5;
    // A failed interstitial keeps the overlay up at least this long after its request.
    static constexpr double kFailedInterstitialSeconds = 2;

    // Open the overlay on the front layer and run it; without the overlay (no template,
    // or another one running) the callback runs at once with false / nothing shown.
    static void OpenWithRewardVideo(std::function<void(bool)> callback);
    static void OpenWithInterstitialAd(std::function<void()> callback);
    // An overlay (or the ad it put on screen) is running.
    static bool Busy();

    void StartWithRewardVideo(std::function<void(bool)> callback);
    void StartWithInterstitialAd(std::function<void()> callback);

    void OnDestroy() override;

private:
    static WaitingVideoScene* Open();
    // A remote skip delay, held to 0..kSkipLimitSeconds (a line when it was outside).
    static double SkipSeconds(std::string_view key);
    bool Valid() const;
    void HideSkip();
    void ShowSkip(std::function<void()> skip);
    void CloseOverlay();
    mx::Routine SkipRoutine(double seconds, std::function<void()> skip);
    mx::Routine LoadRewardVideo();

    std::shared_ptr<AdWait> wait_;
};
