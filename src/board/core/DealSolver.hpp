#pragma once
// Proves deals winnable for the shipped deal lists: a depth-first search over its own
// compact state (tableau, foundation counts per suit, stock and waste as one list),
// with a table of canonical states already seen, stock macro-moves to every card the
// draw cycle can bring up, safe foundation moves taken without branching, a node budget
// and a depth bound. Its goal is every tableau card face up: the end-of-deal collection
// then always finishes. The search stack lives on the heap (about 1.3 MB at the full
// depth), so a small worker stack will do. One solver per thread; Solve may be called
// again and again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace board {

class DealSolver {
public:
    // Unknown: the budget ran out or a line was cut at the depth bound; only a search that
    // ran every line to its end says Unsolvable.
    enum class Result : std::uint8_t { Solved, Unsolvable, Unknown };
    static constexpr int kMaxDepth = 700;

    struct Outcome {
        Result result = Result::Unknown;
        long nodes = 0;
        int recycles = 0;
        // Move tokens, separated by spaces: "d" a draw, "r" a recycle, "<card>f" a card
        // to a foundation, "<card>t<n>" a card (with the cards above it) to tableau
        // pile n. Cards are numbered 1..52.
        std::string solution;
        int length = 0;  // tokens
    };

    // `max_depth` (at most kMaxDepth) bounds the moves on one line of the search.
    explicit DealSolver(long node_budget = 1'000'000, int max_depth = kMaxDepth);
    ~DealSolver();
    DealSolver(const DealSolver&) = delete;
    DealSolver& operator=(const DealSolver&) = delete;

    // `cards` as the deal lists hold them (laid out by SolitaireStart::FromList).
    Outcome Solve(const std::vector<int>& cards, bool three_hand_mode);

    // Plays `moves` random solver moves from the deal and tells whether the state keys
    // kept along the way always equal ones worked out afresh from the cards.
    static bool KeysHoldOverRandomPlay(const std::vector<int>& cards, bool three_hand_mode,
                                       std::uint64_t seed, int moves);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace board
