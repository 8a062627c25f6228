#pragma once
// The persistent application object (from "SoliatirePet.prefab"): starts the game's
// start-up sequence, writes the player record when the app goes to the background or
// quits, and on a return shows an app-open ad after a long enough absence and runs the
// join again after more than 3 hours away. Returns before start-up has finished are
// ignored.

#include "app/Program.hpp"

class SolitaireApp : public Program {
public:
    static constexpr double kRestartSeconds = 10800;

    bool application_start = false;

    void OnAppStart() override;
    void OnAppResume() override;
    void OnAppActive(float leave_second) override;
    void OnAppExit() override;

    // 30 below a 60 Hz display, else 120.
    static int FrameRateFor(float refresh_rate) { return refresh_rate < 60 ? 30 : 120; }
};
