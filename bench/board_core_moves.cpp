// Cost of the rules core's hot paths: one player move with its undo, and listing every
// legal move of a mid-game position. Both must allocate nothing; the global allocator
// is counted and a benchmark that allocates reports an error.

#include <benchmark/benchmark.h>

#include "AllocationCounter.hpp"
#include "BoardCoreBench.hpp"
#include "board/core/Game.hpp"

namespace {

using namespace board;
using corebench::MidGame;
using corebench::StartOrDie;

// The ace of suit 0 over a face-down card; every other card in the stock.
Game UncoverPosition() {
    SolitaireStart s;
    s.reverse_clone_data = true;
    s.normal_pokers = {{-20, 1}, {}, {}, {}, {}, {}, {}};
    s.collect_pokers = {{}, {}, {}, {}};
    for (int n = 2; n <= 52; ++n)
        if (n != 20) s.next_hide_pokers.push_back(n);
    return StartOrDie(s);
}

void CheckNoAllocations(benchmark::State& state, long before) {
    long per = (benchalloc::Allocations() - before);
    state.counters["allocations"] = static_cast<double>(per);
    if (per != 0) state.SkipWithError("the measured loop allocated");
}

void BM_ApplyUndoTableauToFoundation(benchmark::State& state) {
    Game g = UncoverPosition();
    const Move move = Move::To(Tableau(0), 1, Foundation(0));
    g.apply(move);  // warm the history's storage once
    g.apply(Move::Undo());
    g.tick(1.0);
    long before = benchalloc::Allocations();
    for (auto _ : state) {
        Effects up = g.apply(move);
        Effects back = g.apply(Move::Undo());
        benchmark::DoNotOptimize(up);
        benchmark::DoNotOptimize(back);
        if (!up.accepted || !back.accepted) {
            state.SkipWithError("the move or its undo was refused");
            break;
        }
        g.tick(0.3);  // the frame after: the move's and the undo's points fall due
    }
    CheckNoAllocations(state, before);
}
BENCHMARK(BM_ApplyUndoTableauToFoundation);

void BM_LegalMovesMidGame(benchmark::State& state) {
    auto start = MidGame();
    if (!start) {
        state.SkipWithError("tests/board/core/fixtures/midgame.json is missing or unreadable");
        return;
    }
    Game g = StartOrDie(*start);
    long before = benchalloc::Allocations();
    std::size_t moves = 0;
    for (auto _ : state) {
        MoveList list = g.legalMoves();
        moves = list.Size();
        benchmark::DoNotOptimize(list);
    }
    CheckNoAllocations(state, before);
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_LegalMovesMidGame);

}  // namespace
