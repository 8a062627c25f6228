#pragma once
// The idle hint on the board's node: once the player has been idle for `hint_second`
// seconds (and again after each further idle period) it plays the ordinary hint
// sequence by itself, while the setting is on, the deal is being played, no drag is
// held and the play screen takes input. Seconds of game time; main thread only.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class PlayScene;
class SolitaireBoard;

class AutoHintSystem : public mx::Component {
public:
    static constexpr float kAfterSearch = 5;  // after a search, whatever it found
    static constexpr float kRetry = 1;        // while the idle hint may not show

    PlayScene* play_scene = nullptr;
    float hint_second = 15;
    // False while paused (a drag, a fast collect, a lost deal).
    bool timing_running = true;

    // At every deal's start. The board outlives a deal, so the last deal's pause (its
    // loss) does not carry over into the next one.
    void StartSystem(PlayScene* scene, float wait_time) {
        play_scene = scene;
        hint_second = wait_time;
        timing_running = true;
    }
    // Restarts the idle period from its beginning; with the setting off only stops it.
    void StartHint(SolitaireBoard* board);
    void StopAutoHint();
    void PauseAutoHint() { timing_running = false; }
    void ResumeAutoHint() { timing_running = true; }
    // The idle loop is running.
    bool Looping() const { return RunningRoutineCount() > 0; }

private:
    mx::Routine AutoHintRunning(mx::Weak<SolitaireBoard> board);
    mx::Routine SearchRunning(mx::Weak<SolitaireBoard> board);
    bool MayShow(const SolitaireBoard* board) const;
};
