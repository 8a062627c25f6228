#include "events/season/RoundExtension.hpp"

#include "framework/MySystemHelper.hpp"

void RoundExtension::RefereshRound(IRoundData& data, const IRoundConfig& config) {
    RefereshRound(data, config, MySystemHelper::Now());
}

void RoundExtension::RefereshRound(IRoundData& data, const IRoundConfig& config, mx::DateTime now) {
    // Strictly earlier: a round whose end is exactly now still runs.
    if (data.Ticks() >= now.Ticks()) return;
    data.Ticks(now.Date().AddTicks(config.DurationTicks()).Ticks());
    data.NextRound();
}
