#pragma once
// Renewal of a timed round: once its end has passed, the next round ends the round's
// length after the midnight that began today, and the record's progress is cleared.

#include "engine/DateTime.hpp"
#include "events/season/IRoundConfig.hpp"
#include "events/season/IRoundData.hpp"

class RoundExtension {
public:
    // On the game clock.
    static void RefereshRound(IRoundData& data, const IRoundConfig& config);
    static void RefereshRound(IRoundData& data, const IRoundConfig& config, mx::DateTime now);
};
