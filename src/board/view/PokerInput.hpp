#pragma once
// Pointer input of one card, or of the stock's own area (card null): taps and drag
// starts go to the board, which routes them by the pile the rules core holds the card on
// at that moment, so a card never acts on a stale pile binding. Added by the board to
// every card view and to the stock when a deal starts.

#include "engine/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

class NormalPoker;
class SolitaireBoard;

class PokerInput : public mx::Component,
                   public mx::IPointerDownHandler,
                   public mx::IPointerClickHandler,
                   public mx::IInitializePotentialDragHandler,
                   public mx::IBeginDragHandler,
                   public mx::IDragHandler,
                   public mx::IEndDragHandler {
public:
    SolitaireBoard* board = nullptr;
    NormalPoker* poker = nullptr;  // null: the stock's area (a tap there recycles)

    void OnPointerDown(mx::PointerEventData& e) override;
    void OnPointerClick(mx::PointerEventData& e) override;
    void OnInitializePotentialDrag(mx::PointerEventData& e) override;
    void OnBeginDrag(mx::PointerEventData& e) override;
    // The board's drag routine follows the finger itself.
    void OnDrag(mx::PointerEventData&) override {}
    void OnEndDrag(mx::PointerEventData&) override {}

private:
    // The press turned into a drag: its routine decides tap or drop, so the click that
    // may follow the release is not a second tap.
    bool press_dragged_ = false;
};
