/*
 * Finds moves on a Klondike board: the ordered hint list, the robot's pick, the fast mode's
 * safe-card test and two tests for a dead position. Five group functions each scan the piles for
 * one kind of move and append to a HintList; Run selects one, hints gathers from all five, and
 * FirstOfGroup stops at the first find. The robot combines those first finds with its own look at
 * the waste. StartNextPokerRunning repeats the groups' conditions without building a list, so both
 * places must change together. The piles are only read and nothing is kept between calls.
 */
#include "board/core/HintSearch.hpp"

namespace board {

namespace {

// Must stay equal to Game::kNoPile, which the header names as the "no foundation" result.
constexpr PileId kNone = 0xFF;

bool AnyFoundation(const Piles& piles, CardId c) {
    return HintSearch::FirstFoundation(piles, c) != kNone;
}

// Each group adds its hints; with `first` only its first one and then stops.
void Group1(const Piles& piles, HintList& out, bool first) {
    // Targets are the outer loop, so the lowest-numbered target comes first, whatever its source.
    // Swapping the loops would reorder the hints and change the robot's choice.
    for (int t = 0; t < kTableauCount; ++t)
        for (int s = 0; s < kTableauCount; ++s) {
            const CardList& src = piles[Tableau(s)];
            if (s == t || src.Empty()) continue;
            CardId f = piles.FirstFaceUp(Tableau(s));
            if (!f || !piles.PokerAvailable(Tableau(t), f)) continue;
            // Such a move would only swap which column is empty and turn no card up.
            if (f == src.Bottom() && piles[Tableau(t)].Empty()) continue;  // a whole pile onto an empty one
            if (f == src.Top() && AnyFoundation(piles, f)) continue;       // group 2 hints it
            int at = src.Find(f);
            // The run reaches from f to the top of the pile: with 7 cards and f at index 4, the
            // count is 7 - 4 = 3.
            out.Add({Tableau(s), Tableau(t), f,
                     static_cast<std::uint8_t>(src.Size() - static_cast<std::size_t>(at)), 1});
            if (first) return;
        }
}

void Group2(const Piles& piles, HintList& out, bool first) {
    for (int s = 0; s < kTableauCount; ++s) {
        CardId top = piles[Tableau(s)].Top();
        if (!top) continue;
        PileId f = HintSearch::FirstFoundation(piles, top);
        if (f == kNone) continue;
        out.Add({Tableau(s), f, top, 1, 2});
        if (first) return;
    }
}

// Unlike group 2, which names one foundation per card, this lists each pile that takes the waste's
// top, foundations first.
void Group3(const Piles& piles, HintList& out, bool first) {
    CardId w = piles[kWaste].Top();
    if (!w) return;
    for (int f = 0; f < kFoundationCount; ++f)
        if (piles.PokerAvailable(Foundation(f), w)) {
            out.Add({kWaste, Foundation(f), w, 1, 3});
            if (first) return;
        }
    for (int t = 0; t < kTableauCount; ++t)
        if (piles.PokerAvailable(Tableau(t), w)) {
            out.Add({kWaste, Tableau(t), w, 1, 3});
            if (first) return;
        }
}

// Splits a face-up run so that the card left on top can go to a foundation. Example: a 6-card pile
// ends in the five of clubs and the four of hearts, another column ends in the five of spades, and
// clubs stand at four. The four fits at index 5, the five at index 4 fits its foundation, so the
// hint moves 6 - 5 = 1 card.
void Group4(const Piles& piles, HintList& out, bool first) {
    for (int t = 0; t < kTableauCount; ++t)
        for (int s = 0; s < kTableauCount; ++s) {
            const CardList& src = piles[Tableau(s)];
            if (s == t || src.Empty()) continue;
            for (std::size_t i = 0; i < src.Size(); ++i) {
                CardId c = src[i];
                if (!piles.FaceUp(c) || !piles.PokerAvailable(Tableau(t), c)) continue;
                if (i > 0 && piles.FaceUp(src[i - 1]) && AnyFoundation(piles, src[i - 1])) {
                    out.Add({Tableau(s), Tableau(t), c, static_cast<std::uint8_t>(src.Size() - i), 4});
                    if (first) return;
                }
                break;  // only the lowest card that t takes
            }
        }
}

// Brings a foundation card back as a stepping stone: a pile's first face-up card f could be laid
// on it once it lies on some tableau pile t. The hint holds only this first step, not the later
// move of f.
void Group5(const Piles& piles, HintList& out, bool first) {
    for (int s = 0; s < kTableauCount; ++s) {
        CardId f = piles.FirstFaceUp(Tableau(s));
        if (!f) continue;
        for (int k = 0; k < kFoundationCount; ++k) {
            CardId top = piles[Foundation(k)].Top();
            if (!top || !LinkPoker(top, f)) continue;
            for (int t = 0; t < kTableauCount; ++t)
                if (piles.PokerAvailable(Tableau(t), top)) {
                    out.Add({Foundation(k), Tableau(t), top, 1, 5});
                    if (first) return;
                }
            break;  // only the first such foundation
        }
    }
}

void Run(const Piles& piles, int group, HintList& out, bool first) {
    switch (group) {
        case 1:
            Group1(piles, out, first);
            break;
        case 2:
            Group2(piles, out, first);
            break;
        case 3:
            Group3(piles, out, first);
            break;
        case 4:
            Group4(piles, out, first);
            break;
        case 5:
            Group5(piles, out, first);
            break;
        default:
            break;
    }
}

}  // namespace

HintList HintSearch::hints(const Piles& piles) {
    HintList out;
    for (int g = 1; g <= 5; ++g) Run(piles, g, out, false);
    return out;
}

// The empty result has group 0, which callers test to tell "nothing found" from a real hint. An
// unknown group number ends the same way, because Run then adds nothing.
Hint HintSearch::FirstOfGroup(const Piles& piles, int group) {
    HintList out;
    Run(piles, group, out, true);
    return out.Empty() ? Hint{} : out[0];
}

PileId HintSearch::FirstFoundation(const Piles& piles, CardId card) {
    for (int f = 0; f < kFoundationCount; ++f)
        if (piles.PokerAvailable(Foundation(f), card)) return Foundation(f);
    return kNone;
}

PileId HintSearch::SafeFoundation(const Piles& piles, PileId pile) {
    // Lowest rank on top of the foundations that hold a card; empty ones are left out, and 99
    // means all are empty.
    int m = 99;
    for (int f = 0; f < kFoundationCount; ++f)
        if (CardId top = piles[Foundation(f)].Top(); top && PokerRank(top) < m) m = PokerRank(top);
    if (m == 99) return kNone;  // the first ace is always the player's move
    CardId card = piles[pile].Top();
    // With foundation tops 3 and 5, m is 3: a five may pass (5 - 3 = 2), a six stays (6 - 3 = 3).
    if (!card || PokerRank(card) - m > 2) return kNone;
    PileId target = FirstFoundation(piles, card);
    if (target == kNone) return kNone;

    // A tableau pile's first face-up card that could be laid on the card.
    bool wanted_below = false;
    // The loop visits the card's own pile as well, and the two rules below use different
    // thresholds for this count.
    int same = 0;
    bool a_pile_takes = false;
    for (int t = 0; t < kTableauCount; ++t) {
        PileId p = Tableau(t);
        if (CardId f = piles.FirstFaceUp(p); f && LinkPoker(card, f)) wanted_below = true;
        if (piles.SamePoker(p, card)) ++same;
        if (piles.PokerAvailable(p, card)) a_pile_takes = true;
    }
    if (pile == kWaste) return (same > 0 || !a_pile_takes || !wanted_below) ? target : kNone;
    if (KindOf(pile) != PileKind::Tableau) return kNone;
    // When the top is also the first face-up card, sending it up uncovers a face-down card or
    // empties the pile, so it may go even if another card could use it.
    bool only_face_up = piles.FirstFaceUp(pile) == card;
    return (only_face_up || same > 1 || !wanted_below) ? target : kNone;
}

// The cases are tried in priority order and the first that applies wins, so stock and waste are
// cycled only when no board move was chosen.
RobotMove HintSearch::robotMove(const Piles& piles, bool three_hand_mode) {
    if (Hint h = FirstOfGroup(piles, 1); h.group) return {1, h};
    if (Hint h = FirstOfGroup(piles, 2); h.group) return {2, h};
    if (CardId w = piles[kWaste].Top()) {
        if (PileId f = FirstFoundation(piles, w); f != kNone) return {3, {kWaste, f, w, 1, 3}};
        for (int t = 0; t < kTableauCount; ++t) {
            if (!piles.PokerAvailable(Tableau(t), w)) continue;
            // A waste card that fits a tableau pile waits while a reachable hand card could go to
            // a foundation; the robot then falls through to the later cases. The answer does not
            // depend on t, so one fitting pile settles it.
            bool held_back = false;
            for (CardId c : piles.NextHandPokers(three_hand_mode))
                if (AnyFoundation(piles, c)) held_back = true;
            if (!held_back) return {4, {kWaste, Tableau(t), w, 1, 3}};
            break;
        }
    }
    if (Hint h = FirstOfGroup(piles, 4); h.group) return {5, h};
    if (Hint h = FirstOfGroup(piles, 5); h.group) return {6, h};
    if (!piles[kStock].Empty()) return {7, {}};
    if (!piles[kWaste].Empty()) return {8, {}};
    return {9, {}};
}

// Agrees with hints being non-empty. Step 1 omits group 1's skip of a lone face-up card that fits
// a foundation, which is harmless here because step 2 would return true for that card anyway.
bool HintSearch::StartNextPokerRunning(const Piles& piles) {
    auto any_foundation = [&](CardId c) {
        for (int f = 0; f < kFoundationCount; ++f)
            if (piles.PokerAvailable(Foundation(f), c)) return true;
        return false;
    };
    // 1. tableau to tableau (a whole pile onto an empty one does not count)
    for (int t = 0; t < kTableauCount; ++t)
        for (int s = 0; s < kTableauCount; ++s) {
            const CardList& src = piles[Tableau(s)];
            if (s == t || src.Empty()) continue;
            CardId first = piles.FirstFaceUp(Tableau(s));
            if (!first || !piles.PokerAvailable(Tableau(t), first)) continue;
            if (first == src.Bottom() && piles[Tableau(t)].Empty()) continue;
            return true;
        }
    // 2. tableau tops to the foundations
    for (int s = 0; s < kTableauCount; ++s)
        if (CardId top = piles[Tableau(s)].Top(); top && any_foundation(top)) return true;
    // 3. the waste's top anywhere
    if (CardId w = piles[kWaste].Top()) {
        if (any_foundation(w)) return true;
        for (int t = 0; t < kTableauCount; ++t)
            if (piles.PokerAvailable(Tableau(t), w)) return true;
    }
    // 4. part of a run whose move frees a card for a foundation
    for (int t = 0; t < kTableauCount; ++t)
        for (int s = 0; s < kTableauCount; ++s) {
            const CardList& src = piles[Tableau(s)];
            if (s == t || src.Empty()) continue;
            for (std::size_t i = 0; i < src.Size(); ++i) {
                CardId c = src[i];
                if (!piles.FaceUp(c) || !piles.PokerAvailable(Tableau(t), c)) continue;
                if (i > 0 && piles.FaceUp(src[i - 1]) && any_foundation(src[i - 1])) return true;
                break;  // only the lowest such card
            }
        }
    // 5. a foundation top back onto the tableau under a pile's first face-up card
    for (int s = 0; s < kTableauCount; ++s) {
        CardId first = piles.FirstFaceUp(Tableau(s));
        if (!first) continue;
        for (int f = 0; f < kFoundationCount; ++f) {
            CardId top = piles[Foundation(f)].Top();
            if (!top || !LinkPoker(top, first)) continue;
            for (int t = 0; t < kTableauCount; ++t)
                if (piles.PokerAvailable(Tableau(t), top)) return true;
            break;  // only the first such foundation
        }
    }
    return false;
}

// True means stuck. The board is tested first, then each card the draw mode can reach is tried on
// every foundation and tableau pile. With no such cards the loop does nothing and the board test
// alone decides.
bool HintSearch::StartRound(const Piles& piles, bool three_hand_mode) {
    if (StartNextPokerRunning(piles)) return false;
    for (CardId c : piles.NextHandPokers(three_hand_mode)) {
        for (int f = 0; f < kFoundationCount; ++f)
            if (piles.PokerAvailable(Foundation(f), c)) return false;
        for (int t = 0; t < kTableauCount; ++t)
            if (piles.PokerAvailable(Tableau(t), c)) return false;
    }
    return true;
}

}  // namespace board
