// The cost of one headless frame: empty, and with a scene of idle components and
// waiting routines as a busy screen might hold.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchApp.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Routine.hpp"

namespace {

class Idle : public mx::Component {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

mx::Routine Sleeper() {
    co_await mx::WaitSeconds(1e9);
}

using benchapp::BenchApp;

void BM_EmptyFrame(benchmark::State& state) {
    BenchApp b;
    for (auto _ : state) b.app->Step(1);
}
BENCHMARK(BM_EmptyFrame);

void BM_BusyFrame(benchmark::State& state) {
    BenchApp b;
    mx::Node* root = mx::Node::Create("screen");
    for (int i = 0; i < 2000; ++i) {
        auto* idle = mx::Node::Create("n" + std::to_string(i), root)->AddComponent<Idle>();
        if (i < 500) idle->StartRoutine(Sleeper());
    }
    b.app->Step(1);  // starts
    for (auto _ : state) b.app->Step(1);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
