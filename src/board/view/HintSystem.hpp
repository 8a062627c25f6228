#pragma once
// The hint button's search and display. For now it shows nothing: StopHint has no hint
// to take away. Sits on the board's node.

#include "engine/Component.hpp"

class SolitaireBoard;

class HintSystem : public mx::Component {
public:
    // Removes a hint the hint button is showing.
    void StopHint() {}
};
