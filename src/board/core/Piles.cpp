/*
 * Answers questions about a board without changing it: where a card lies, whether a pile accepts
 * it, which cards move along with it and which ones drawing can bring up. Answers are worked out
 * afresh from the pile lists and face flags, so no index has to be kept in step when cards move.
 * The draw-three lookup runs SlitPokers twice, on the stock as it is and on the stock extended by
 * the waste.
 */
#include "board/core/Piles.hpp"

namespace board {

std::string_view StackGuid(PileId p) {
    // Indexed by PileId, so the entries must stay in the numbering of Piles.hpp.
    static constexpr std::string_view kNames[kPileCount] = {
        "next_open_stack", "",
        "collect_stack_0", "collect_stack_1",
        "collect_stack_2", "collect_stack_3",
        "normal_stack_0",  "normal_stack_1",
        "normal_stack_2",  "normal_stack_3",
        "normal_stack_4",  "normal_stack_5",
        "normal_stack_6",
    };
    return IsPile(p) ? kNames[p] : std::string_view();
}

int Piles::PileOf(CardId c) const {
    for (int p = 0; p < kPileCount; ++p)
        if (pile[p].Find(c) >= 0) return p;
    return -1;
}

// Only the target's top is compared; where the card lies now and whether it is face up play no
// part.
bool Piles::PokerAvailable(PileId target, CardId card) const {
    if (!IsCard(card) || !IsPile(target)) return false;
    const CardList& t = pile[target];
    switch (KindOf(target)) {
        case PileKind::Tableau:
            return t.Empty() ? PokerRank(card) == kKing : LinkPoker(t.Top(), card);
        case PileKind::Foundation:
            if (t.Empty()) return PokerRank(card) == kAce;
            return PokerSuit(t.Top()) == PokerSuit(card) && PokerRank(card) == PokerRank(t.Top()) + 1;
        default:
            return false;
    }
}

CardList Piles::NextPokers(PileId p, CardId card) const {
    CardList run;
    const CardList& s = pile[p];
    int at = s.Find(card);
    if (at < 0) return run;
    for (std::size_t i = static_cast<std::size_t>(at); i < s.Size(); ++i) run.PushBack(s[i]);
    return run;
}

bool Piles::SamePoker(PileId p, CardId card) const {
    const CardList& s = pile[p];
    // Suit is not compared, so the two cards of one rank and colour match each other.
    return !s.Empty() && PokerColour(s.Top()) == PokerColour(card) && PokerRank(s.Top()) == PokerRank(card);
}

CardId Piles::FirstFaceUp(PileId p) const {
    for (CardId c : pile[p])
        if (face_up[c]) return c;
    return 0;
}

// With seven cards n goes 4, 1, 0, so the cards at those indexes come out; the last group is a
// single card.
CardList SlitPokers(const CardList& cards) {
    CardList result;
    std::size_t n = cards.Size();
    while (n > 0) {
        std::size_t take = n < 3 ? n : 3;
        n -= take;
        result.PushBack(cards[n]);  // the last of the group taken from the end
    }
    return result;
}

CardList Piles::NextHandPokers(bool three_hand_mode) const {
    const CardList& stock = pile[kStock];
    const CardList& waste = pile[kWaste];
    CardList result;
    if (!three_hand_mode) {
        for (CardId c : stock) result.PushBack(c);
        for (CardId c : waste) result.PushBack(c);
        return result;
    }
    // The stock followed by the reversed waste is the stock after the next recycle.
    CardList s = stock;
    // The waste is added from its top down, which puts its bottom card last, the first to be drawn
    // again. A waste of one card is not added. Both passes can pick the same card, so the result
    // may hold repeats.
    if (waste.Size() >= 2)
        for (std::size_t i = waste.Size(); i-- > 0;) s.PushBack(waste[i]);
    for (CardId c : SlitPokers(stock)) result.PushBack(c);
    for (CardId c : SlitPokers(s)) result.PushBack(c);
    return result;
}

bool Piles::AllTableauFaceUp() const {
    for (int i = 0; i < kTableauCount; ++i)
        for (CardId c : pile[Tableau(i)])
            if (!face_up[c]) return false;
    return true;
}

int Piles::FoundationCardCount() const {
    int n = 0;
    for (int i = 0; i < kFoundationCount; ++i) n += static_cast<int>(pile[Foundation(i)].Size());
    return n;
}

CardList Piles::CardOrder() const {
    CardList order;
    auto add = [&](PileId p) {
        for (CardId c : pile[p]) order.PushBack(c);
    };
    for (int i = 0; i < kTableauCount; ++i) add(Tableau(i));
    add(kWaste);
    add(kStock);
    for (int i = 0; i < kFoundationCount; ++i) add(Foundation(i));
    return order;
}

}  // namespace board
