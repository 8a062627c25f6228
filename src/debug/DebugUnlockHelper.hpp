#pragma once
// The steps of the debug panel's unlock sequence that screens report (play screen opened,
// pause, theme, settings, sound switch, right-hand switch, language screen). The panel
// itself comes later; until then each report is accepted and changes nothing.

class DebugUnlockHelper {
public:
    static void StartPlay();
    static void StartPause();
    static void StartTheme();
    static void StartSetting();
    static void StartPlaySound();
    static void StartRightHand();
    static void StartLanguages();
};
