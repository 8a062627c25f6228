#pragma once
// The steps of the debug panel's unlock sequence that screens report: the play screen
// opened ("start_play"), pause ("start_pause") and theme ("start_theme") opened from it,
// the settings screen ("start_setting"), the sound switch ("start_play_sound"), the
// right-hand switch ("start_right_hand") and the language screen ("start_languages").
// The sequence and the panel come later; for now each report only goes to the listener.

#include <functional>
#include <string_view>

class DebugUnlockHelper {
public:
    static void StartPlay();
    static void StartPause();
    static void StartTheme();
    static void StartSetting();
    static void StartPlaySound();
    static void StartRightHand();
    static void StartLanguages();

    // Hears every step reported (tests; empty: nobody).
    static inline std::function<void(std::string_view step)> listener;

private:
    static void Report(std::string_view step) {
        if (listener) listener(step);
    }
};
