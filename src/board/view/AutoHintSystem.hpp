#pragma once
// The idle hint: after `wait_time` seconds without a move it would show a hint. Keeps its
// countdown state only; the hint display itself comes later. Sits on the board's node.
// Seconds of game time.

#include "engine/Component.hpp"

class PlayScene;
class SolitaireBoard;

class AutoHintSystem : public mx::Component {
public:
    PlayScene* play_scene = nullptr;
    float wait_time = 5;
    bool timing_running = false;
    // Times the countdown was restarted this deal (StartHint).
    int hint_starts = 0;

    void StartSystem(PlayScene* scene, float wait) {
        play_scene = scene;
        wait_time = wait;
    }
    // Restarts the countdown.
    void StartHint(SolitaireBoard* /*board*/) {
        timing_running = true;
        ++hint_starts;
    }
    void PauseAutoHint() { timing_running = false; }
    void ResumeAutoHint() { timing_running = true; }
    void StopAutoHint() { timing_running = false; }
};
