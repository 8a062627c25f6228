#pragma once
// The board's card drag: a press on a card that the core lets go (BeginDrag takes the
// pile's lock) follows the finger once it has moved past the threshold, carrying the cards
// above it on a tableau pile; at the release the drop goes to the core with the piles
// under the card as targets, nearest first (foundations first unless it came from one),
// and a refused drop sends the cards home. A release before the threshold is a tap. Sits
// on the board's node, added by SolitaireBoard, whose routines' fate its routine shares.
// Positions are reference pixels.

#include <vector>

#include "board/core/Piles.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"

class DefaultStack;
class NormalPoker;
class SolitaireBoard;

namespace mx {
class Node;
struct PointerEventData;
}  // namespace mx

class BoardDrag : public mx::Component {
public:
    SolitaireBoard* owner = nullptr;

    void OnPokerBeginDrag(NormalPoker* card, mx::PointerEventData& e);
    bool Dragging() const { return dragging_; }
    // A new deal: no drag is held (the board stops the routine too).
    void Reset() { dragging_ = false; }

    // Drop candidates for a dragged card: the tableau piles (or the foundations) whose
    // anchor lies within a card's size of it, nearest first.
    static std::vector<DefaultStack*> Candidates(const SolitaireBoard& b, NormalPoker* card, bool tableau);

private:
    mx::Routine DragPoker(mx::Weak<NormalPoker> card, board::PileId pile, int finger, mx::Vec2 start);
    void Drop(NormalPoker* card, board::PileId pile, const std::vector<NormalPoker*>& run);
    void GoHome(NormalPoker* card, board::PileId pile, const std::vector<NormalPoker*>& run);
    static mx::Vec2 ScreenToLocal(const mx::Node* rect, mx::Vec2 screen);

    // A card is held under the finger: input state, which the core's Phase does not know.
    bool dragging_ = false;
};
