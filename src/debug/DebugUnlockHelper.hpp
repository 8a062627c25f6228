#pragma once
// The developer panel's way in: screens report ordinary actions as steps (the play screen
// opened, pause and theme opened from it, the settings screen, its sound and hand switches,
// its language screen). A fixed run of them within two minutes of real time after the
// last play-screen start opens the panel; a wrong step inside that window switches the
// recorder off until the process ends. The run is a setting of the build. Developer
// builds only: without MX_DEBUG_PANEL every report is an empty inline body.

#if MX_DEBUG_PANEL
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DebugUnlockHelper {
public:
    static constexpr double kWindowSeconds = 120;

    static void StartPlay();
    static void StartPause();
    static void StartTheme();
    static void StartSetting();
    static void StartPlaySound();
    static void StartRightHand();
    static void StartLanguages();
    // Matches one step against the next one expected.
    static void RemoveStep(std::string_view play_step);

    // The recorder is off for the rest of the process.
    static inline bool debug_disable = false;
    // The steps still expected, first one next.
    static std::vector<std::string>& play_steps();
    // Start of the current window in real seconds since start; before the first play-screen
    // start the window is shut.
    static inline double realtimeSinceStartup = -1e300;

    // Hears every step reported (tests; empty: nobody).
    static inline std::function<void(std::string_view step)> listener;
    // What the whole run opens (the panel; tests may count instead).
    static inline std::function<void()> on_unlocked;
    // A new process's state (tests).
    static void ResetForTests();
};
#else
class DebugUnlockHelper {
public:
    static void StartPlay() {}
    static void StartPause() {}
    static void StartTheme() {}
    static void StartSetting() {}
    static void StartPlaySound() {}
    static void StartRightHand() {}
    static void StartLanguages() {}
};
#endif
