#include "debug/DebugUnlockHelper.hpp"

void DebugUnlockHelper::StartPlay() {}
void DebugUnlockHelper::StartPause() {}
void DebugUnlockHelper::StartTheme() {}
void DebugUnlockHelper::StartSetting() {}
void DebugUnlockHelper::StartPlaySound() {}
void DebugUnlockHelper::StartRightHand() {}
void DebugUnlockHelper::StartLanguages() {}
