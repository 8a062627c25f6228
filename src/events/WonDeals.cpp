/*
 * Derives the won-deal count from the aggregates in GameData, building and storing them there
 * first when they are absent or empty. Once stored they are returned as they are, so a raised
 * count stays in the record.
 */
#include "events/WonDeals.hpp"

#include <algorithm>
#include <climits>
#include <vector>

#include "app/GameData.hpp"

namespace {

SolitaireResultPolymeric Aggregate(int type, const std::vector<const SolitaireResult*>& results) {
    SolitaireResultPolymeric aggregate;
    aggregate.type = type;
    // Starting at the largest int lets the first result replace it; with no results it stays
    // INT_MAX.
    aggregate.min_play_second = INT_MAX;  // no win yet
    aggregate.min_play_moves = INT_MAX;
    for (const SolitaireResult* result : results) {
        aggregate.play_count += 1;
        aggregate.sum_play_second += result->play_second;
        aggregate.max_play_score = std::max(aggregate.max_play_score, result->play_score);
        aggregate.min_play_moves = std::min(aggregate.min_play_moves, result->play_moves);
        aggregate.min_play_second = std::min(aggregate.min_play_second, result->play_second);
    }
    return aggregate;
}

// The statistics' aggregates, rebuilt from the kept results when the record has none:
// all deals, draw one, draw three.
std::vector<SolitaireResultPolymeric>& Aggregates() {
    GameData& data = GameData::Get();
    auto& aggregates = data.polymeric_solitaire_results;
    if (aggregates && !aggregates->empty()) return *aggregates;
    // Each result goes into two lists, all and its own mode, so the aggregates overlap.
    std::vector<const SolitaireResult*> all, one, three;
    for (const SolitaireResult& result : data.solitaire_results) {
        all.push_back(&result);
        (result.three_hand_mode_setting ? three : one).push_back(&result);
    }
    aggregates =
        std::vector<SolitaireResultPolymeric>{Aggregate(0, all), Aggregate(1, one), Aggregate(2, three)};
    return *aggregates;
}

}  // namespace

int WonDeals::Count() {
    int count = 0;
    // The largest, not the sum: 5 draw-one and 3 draw-three wins give counts of 8, 5 and 3, so the
    // answer is 8.
    for (const SolitaireResultPolymeric& aggregate : Aggregates())
        count = std::max(count, aggregate.play_count);
    return count;
}

void WonDeals::RaiseTo(int n) {
    for (SolitaireResultPolymeric& aggregate : Aggregates()) {
        if (aggregate.type == 0) aggregate.play_count = std::max(aggregate.play_count, n);
    }
}
