#include "debug/DebugUnlockHelper.hpp"

void DebugUnlockHelper::StartPlay() {
    Report("start_play");
}
void DebugUnlockHelper::StartPause() {
    Report("start_pause");
}
void DebugUnlockHelper::StartTheme() {
    Report("start_theme");
}
void DebugUnlockHelper::StartSetting() {
    Report("start_setting");
}
void DebugUnlockHelper::StartPlaySound() {
    Report("start_play_sound");
}
void DebugUnlockHelper::StartRightHand() {
    Report("start_right_hand");
}
void DebugUnlockHelper::StartLanguages() {
    Report("start_languages");
}
