#pragma once
// The rescue and the magic card. Their moves come with the rescue feature; until then both
// entry points do nothing. Sits on the board's node.

#include "engine/Component.hpp"

class SolitaireBoard;

class ResurrectionSystem : public mx::Component {
public:
    void Resurrection(SolitaireBoard* /*board*/) {}
    void PlayMagic(SolitaireBoard* /*board*/, int /*number*/) {}
};
