#include "events/WonDeals.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "events/Placeholder.hpp"

int WonDeals::Count() {
    // The largest count among the aggregates, as the statistics keep them.
    const auto& aggregates = GameData::Get().polymeric_solitaire_results;
    int count = 0;
    if (aggregates) {
        for (const SolitaireResultPolymeric& aggregate : *aggregates)
            count = std::max(count, aggregate.play_count);
    }
    return count;
}

void WonDeals::RaiseTo(int n) {
    (void)n;
    Placeholder::WarnOnce("WonDeals::RaiseTo");
}
