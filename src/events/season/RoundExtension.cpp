/*
 * Renews an expired round once, counting its new end from today's midnight, so rounds missed while
 * away are skipped, not replayed; a running round is left untouched.
 */
#include "events/season/RoundExtension.hpp"

#include "events/season/RoundClock.hpp"
#include "framework/MySystemHelper.hpp"

void RoundExtension::RefereshRound(IRoundData& data, const IRoundConfig& config) {
    RefereshRound(data, config, MySystemHelper::Now());
}

void RoundExtension::RefereshRound(IRoundData& data, const IRoundConfig& config, mx::DateTime now) {
    if (!RoundClock::Expired(data.Ticks(), now)) return;
    data.Ticks(RoundClock::EndAfterMidnight(now, config.DurationTicks()).Ticks());
    data.NextRound();
}
