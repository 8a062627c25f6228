#pragma once
// A saved record with a timed round: its round end in ticks (100 ns since 0001-01-01,
// game-clock local time) and the reset of the round's progress when the next one starts.

#include <cstdint>

class IRoundData {
public:
    virtual ~IRoundData() = default;
    virtual std::int64_t Ticks() const = 0;
    virtual void Ticks(std::int64_t ticks) = 0;
    // Clears the round's progress; by default there is none to clear.
    virtual void NextRound() {}

protected:
    IRoundData() = default;
    IRoundData(const IRoundData&) = default;
    IRoundData& operator=(const IRoundData&) = default;
};
