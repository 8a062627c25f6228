#pragma once
// The counting side of a token box on the play screen (the puzzle box, the
// battle-pass box). The board counts a token when its card lands; the box only
// follows the flights: its label catches up as each token arrives, and it stays out
// until the last flight into it has ended.

namespace board {

class ActivityBox {
public:
    // A token sets off: the label shows the count before it.
    int BeginFlight() {
        ++reward_running;
        return label_number;
    }
    // The token reached the icon: the label's new count.
    int Arrive() { return ++label_number; }
    // A flight's last wait ended: true when no other flight is on its way, so the box
    // may slide away.
    bool EndFlight() {
        if (reward_running > 0) --reward_running;
        return reward_running == 0;
    }
    void Replay() {
        reward_running = 0;
        label_number = 0;
    }

    int reward_running = 0;  // flights into this box not yet ended
    int label_number = 0;    // the count the label shows
};

}  // namespace board
