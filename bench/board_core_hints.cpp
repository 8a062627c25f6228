// Cost of the searches the board runs on a tap: the full hint list on the mid-game
// fixture, and the no-moves test on a stuck position and on a live one (each should
// stay within a few microseconds).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BoardCoreBench.hpp"
#include "board/core/Game.hpp"

namespace {

using namespace board;
using corebench::MidGame;
using corebench::StartOrDie;

// Black tops 3..9 of one suit over piles burying every ace and red card they could
// take; the rest in the waste: nothing moves.
SolitaireStart Stuck() {
    SolitaireStart s;
    s.reverse_clone_data = true;
    s.normal_pokers.resize(7);
    s.collect_pokers.resize(4);
    std::vector<int> buried;
    for (int n = 1; n <= 52; ++n) {
        bool ace = PokerRank(n) == 0;
        bool red_low = PokerColour(n) == 1 && PokerRank(n) >= 1 && PokerRank(n) <= 7;
        bool top = PokerSuit(n) == 0 && PokerRank(n) >= 2 && PokerRank(n) <= 8;
        if (ace || red_low)
            buried.push_back(n);
        else if (!top)
            s.next_open_pokers.push_back(n);
    }
    for (std::size_t i = 0; i < buried.size(); ++i) s.normal_pokers[i % 7].push_back(-buried[i]);
    for (int t = 0; t < 7; ++t) s.normal_pokers[static_cast<std::size_t>(t)].push_back(t + 3);
    return s;
}

void BM_HintsMidGame(benchmark::State& state) {
    auto start = MidGame();
    if (!start) {
        state.SkipWithError("tests/board/core/fixtures/midgame.json is missing or unreadable");
        return;
    }
    Game g = StartOrDie(*start);
    std::size_t n = 0;
    for (auto _ : state) {
        HintList h = g.hints();
        n = h.Size();
        benchmark::DoNotOptimize(h);
    }
    state.counters["hints"] = static_cast<double>(n);
}
BENCHMARK(BM_HintsMidGame);

void BM_StartRound(benchmark::State& state, bool stuck) {
    auto start = stuck ? std::optional(Stuck()) : MidGame();
    if (!start) {
        state.SkipWithError("position missing");
        return;
    }
    Game g = StartOrDie(*start);
    bool result = false;
    for (auto _ : state) {
        result = g.StartRound();
        benchmark::DoNotOptimize(result);
    }
    if (result != stuck) state.SkipWithError("the position is not what it should be");
}
BENCHMARK_CAPTURE(BM_StartRound, stuck, true);
BENCHMARK_CAPTURE(BM_StartRound, live, false);

}  // namespace
