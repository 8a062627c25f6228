#include "board/view/PokerInput.hpp"

#include "board/view/SolitaireBoard.hpp"

void PokerInput::OnPointerDown(mx::PointerEventData&) {
    press_dragged_ = false;
}

void PokerInput::OnPointerClick(mx::PointerEventData& e) {
    if (press_dragged_ || !board) return;
    if (poker)
        board->OnPokerClick(poker, e);
    else
        board->OnStockClick();
}

void PokerInput::OnInitializePotentialDrag(mx::PointerEventData& e) {
    // The drag routine measures its own 10 px from the press; stock cards take no drags,
    // so they keep the usual threshold and a small wobble stays a tap.
    if (board && poker && board->TakesDrag(poker)) e.use_drag_threshold = false;
}

void PokerInput::OnBeginDrag(mx::PointerEventData& e) {
    if (!board || !poker || !board->TakesDrag(poker)) return;
    press_dragged_ = true;
    board->OnPokerBeginDrag(poker, e);
}
