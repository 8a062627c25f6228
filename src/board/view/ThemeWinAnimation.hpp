#pragma once
// The card theme's win animation, until themes bring their own: the foundation cards
// launch 0.025 s apart (each rises for 0.2 s while shrinking to 0.6), then after 1 s
// they fade out 0.05 s apart in 0.15 s each, and the routine ends (about 5 s for 52
// cards). Cards that are gone are skipped. Seconds of game time; rise in the card's
// parent units.

#include <vector>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class NormalPoker;
class SolitaireBoard;

class ThemeWinAnimation {
public:
    static constexpr float kLaunchGap = 0.025f;
    static constexpr float kRiseSeconds = 0.2f;
    static constexpr float kRise = 260;
    static constexpr float kScale = 0.6f;
    static constexpr float kHoldSeconds = 1;
    static constexpr float kFadeGap = 0.05f;
    static constexpr float kFadeSeconds = 0.15f;

    static mx::Routine LevelCompletedAnimationRunning(SolitaireBoard* board,
                                                      std::vector<mx::Weak<NormalPoker>> cards);
};
