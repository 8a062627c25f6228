// The deal generator's solver on 200 seeded random deals per draw mode, on one
// thread, with the default node budget. Reports deals proven per second and the share
// proven within the budget (draw one: aim for at least 10 per second and 70%).

#include <benchmark/benchmark.h>

#include <chrono>
#include <numeric>
#include <vector>

#include "board/core/DealSolver.hpp"
#include "board/core/SeededRandom.hpp"

namespace {

std::vector<int> Deal(std::uint64_t seed) {
    std::vector<int> cards(52);
    std::iota(cards.begin(), cards.end(), 1);
    board::SeededRandom r(seed);
    for (int i = 51; i > 0; --i)
        std::swap(cards[static_cast<std::size_t>(i)], cards[static_cast<std::size_t>(r.Range(0, i + 1))]);
    return cards;
}

void BM_Solver(benchmark::State& state, bool three) {
    constexpr int kDeals = 200;
    board::DealSolver solver;
    int proven = 0;
    double seconds = 0;
    long nodes = 0;
    for (auto _ : state) {
        proven = 0;
        nodes = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kDeals; ++i) {
            auto outcome = solver.Solve(Deal(static_cast<std::uint64_t>(i) + 1), three);
            proven += outcome.result == board::DealSolver::Result::Solved;
            nodes += outcome.nodes;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["proven_per_s"] = proven / seconds;
    state.counters["proven_share"] = static_cast<double>(proven) / kDeals;
    state.counters["nodes_per_s"] = static_cast<double>(nodes) / seconds;
}
BENCHMARK_CAPTURE(BM_Solver, draw_one, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Solver, draw_three, true)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
