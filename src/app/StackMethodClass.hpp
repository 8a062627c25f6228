#pragma once
// One entry of the hub's popup queue: what runs and where it sorts (ascending; equal
// orders keep the order of queuing). Callables cannot be compared, so the queue knows an
// entry by the id it gave it when queued; the name only tells a reader (log, tests) what
// the entry is.

#include <cstdint>
#include <functional>
#include <string>

// True when the entry opened something (or started a pause) and the run must stop there;
// false when it had nothing to show and the next entry may run.
using StackMethod = std::function<bool()>;

struct StackMethodClass {
    StackMethod stack_method;
    int sort_order = 0;
    std::uint64_t id = 0;  // given by MyStackHelper
    std::string name;      // "TreasureBoxHelper::LevelCompleted"; may be empty
};
