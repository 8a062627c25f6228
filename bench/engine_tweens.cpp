// Per-frame cost of the tween manager: 1,000 running tweens, a tenth of them inside
// sequences, advanced one frame at a time. Heap allocations during the measured frames
// are counted (global new is replaced in this program) and must be zero.

#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.hpp"
#include "engine/tween/Tweens.hpp"

namespace {

using mx::Ease;
using mx::LoopType;
using mx::Tweens;

void BM_ThousandTweensOneFrame(benchmark::State& state) {
    auto& manager = mx::TweenManager::Get();
    manager.KillAll();
    manager.Update(0, 0);

    std::vector<float> values(1000, 0.0f);
    float* v = values.data();
    auto tween = [](float* value, float end, float duration) -> mx::Tweener<float>& {
        return Tweens::To<float>([value] { return *value; }, [value](const float& x) { *value = x; }, end,
                                 duration);
    };
    // 900 loose tweens with a spread of eases and lengths, looping for ever.
    for (int i = 0; i < 900; ++i) {
        tween(v + i, 100, 0.5f + (i % 7) * 0.25f)
            .SetEase(static_cast<Ease>(i % 31))
            .SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart)
            .OnUpdate([] {});
    }
    // 100 inside 25 sequences: two joined, then one, with a callback and an interval.
    for (int s = 0; s < 25; ++s) {
        mx::Sequence& seq = Tweens::MakeSequence();
        float* base = v + 900 + s * 4;
        seq.Append(tween(base, 1, 0.3f))
            .Join(tween(base + 1, 1, 0.4f))
            .AppendCallback([] {})
            .Append(tween(base + 2, 0, 0.2f))
            .AppendInterval(0.1f)
            .Append(tween(base + 3, 2, 0.25f))
            .SetLoops(-1, LoopType::Restart);
    }
    manager.Update(1.0 / 60, 1.0 / 60);  // first frame: start values taken

    const long before = benchalloc::Allocations();
    for (auto _ : state) {
        manager.Update(1.0 / 60, 1.0 / 60);
        benchmark::DoNotOptimize(values.data());
    }
    const long allocations = benchalloc::Allocations() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["running"] = manager.ActiveCount();  // 900 loose tweens and 25 sequences of 4
    if (allocations != 0) state.SkipWithError("heap allocation while tweens run");
    manager.KillAll();
    manager.Update(0, 0);
}
BENCHMARK(BM_ThousandTweensOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
