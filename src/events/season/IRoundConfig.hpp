#pragma once
// The settings side of a timed round: how long one round lasts, in ticks (100 ns).

#include <cstdint>

class IRoundConfig {
public:
    virtual ~IRoundConfig() = default;
    virtual std::int64_t DurationTicks() const = 0;

protected:
    IRoundConfig() = default;
    IRoundConfig(const IRoundConfig&) = default;
    IRoundConfig& operator=(const IRoundConfig&) = default;
};
