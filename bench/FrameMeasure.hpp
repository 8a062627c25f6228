#pragma once
// The frame a screen benchmark measures: one step of the app (updates, routines, tweens,
// layout) and the draw list built to no target.

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "engine/ui/UiSystem.hpp"

namespace benchapp {

inline void MeasureFrames(benchmark::State& state, mx::App& app) {
    mx::UiSystem::Render(nullptr);
    for (auto _ : state) {
        app.Step(1);
        mx::UiSystem::Render(nullptr);
    }
    state.counters["items"] = static_cast<double>(mx::UiSystem::LastItemCount());
}

}  // namespace benchapp
