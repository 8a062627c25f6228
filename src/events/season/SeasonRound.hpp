#pragma once
// The life of a timed event's saved round, the same for every season event: the hub's
// refresh creates the record when there is none (or it was read back with its start flag
// false), and ends an expired round and starts the next one in the same frame, so a kill
// can only repeat that step, never half do it. Whatever changed is saved at the end of the
// frame. "Expired" is RoundClock's: a round ending exactly now still runs.
//
// A record type takes part by answering two questions:
//     bool RoundStarted() const;          // its start flag (battle_pass_start, puzzle_start...)
//     std::int64_t RoundEnd() const;      // its end in ticks (limit_ticks...)
// `create` makes the first round's record; `end_round` does the event's end-of-round work
// and then starts the next round on the same record (its own NextRound with a new end,
// measured from now). A clock set forward over several rounds renews once; a clock set
// back renews nothing and leaves the stored end as it is.

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/GameData.hpp"
#include "engine/DateTime.hpp"
#include "events/season/RoundClock.hpp"

template <class Data>
concept SeasonRecord = requires(const Data& d) {
    { d.RoundStarted() } -> std::convertible_to<bool>;
    { d.RoundEnd() } -> std::convertible_to<std::int64_t>;
};

class SeasonRound {
public:
    enum class Refreshed { Created, Renewed, Running };

    template <SeasonRecord Data>
    static Refreshed Refresh(std::optional<Data>& slot, mx::DateTime now, const std::function<Data()>& create,
                             const std::function<void(Data&)>& end_round) {
        if (!slot || !slot->RoundStarted()) {
            slot = create();
            GameData::SaveAtEndOfFrame();
            return Refreshed::Created;
        }
        if (!RoundClock::Expired(slot->RoundEnd(), now)) return Refreshed::Running;
        end_round(*slot);
        GameData::SaveAtEndOfFrame();
        return Refreshed::Renewed;
    }
};
