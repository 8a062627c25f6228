/*
 * Keeps running aggregates of won deals and a short list of the best wins, both inside GameData. A
 * win is appended to the list and counted in the aggregates for its draw mode, and only then is
 * the list cut to ten per mode. Wins dropped by that cut live on only in the aggregates. Readers
 * go through PolymericSolitaireResults(), which rebuilds the aggregates from the list when they
 * are absent or empty.
 */
#include "screens/StatisticsHelper.hpp"

#include <algorithm>
#include <climits>

#include "app/GameData.hpp"
#include "engine/Log.hpp"

void StatisticsHelper::NewGame(const SolitaireStart& solitaire_start) {
    GameData& data = GameData::Get();
    data.play_number += 1;
    if (solitaire_start.three_hand_mode)
        data.three_play_count += 1;
    else
        data.normal_play_count += 1;
    GameData::SaveAtEndOfFrame();
}

void StatisticsHelper::LevelCompleted(const SolitaireResult& solitaire_result) {
    // Fetched before the win is appended: the other way round, a rebuild would already read the
    // new win from the list and the loop below would count it twice.
    auto& aggregates = PolymericSolitaireResults();
    GameData::Get().solitaire_results.push_back(solitaire_result);
    for (auto& aggregate : aggregates) {
        // A draw-three win goes into types 0 and 2, a draw-one win into types 0 and 1.
        if (aggregate.type == 0 || aggregate.type == (solitaire_result.three_hand_mode_setting ? 2 : 1))
            RecordSolitaireResult(aggregate, solitaire_result);
    }
    ReduceSolitaireResults();
    GameData::SaveAtEndOfFrame();
}

std::vector<SolitaireResultPolymeric>& StatisticsHelper::PolymericSolitaireResults() {
    GameData& data = GameData::Get();
    auto& aggregates = data.polymeric_solitaire_results;
    if (aggregates && !aggregates->empty()) return *aggregates;
    // Rebuilt from the kept results only (at most ten per mode), as the saved format has
    // it: a longer history counts fewer wins afterwards.
    if (data.play_number > 0)
        mx::log::Warningf("[Statistics] the aggregates are missing; rebuilt from {} kept results after {} deals",
                          data.solitaire_results.size(), data.play_number);
    aggregates.emplace();
    std::vector<SolitaireResult> one, three;
    for (const SolitaireResult& result : data.solitaire_results)
        (result.three_hand_mode_setting ? three : one).push_back(result);
    RecordSolitaireResultPolymeric(0, data.solitaire_results);
    RecordSolitaireResultPolymeric(1, one);
    RecordSolitaireResultPolymeric(2, three);
    return *aggregates;
}

// The minimums rely on a start of INT_MAX: from 0, a win in 95 seconds would give min(0, 95) = 0.
void StatisticsHelper::RecordSolitaireResult(SolitaireResultPolymeric& aggregate, const SolitaireResult& result) {
    aggregate.play_count += 1;
    aggregate.sum_play_second += result.play_second;
    aggregate.max_play_score = std::max(aggregate.max_play_score, result.play_score);
    aggregate.min_play_moves = std::min(aggregate.min_play_moves, result.play_moves);
    aggregate.min_play_second = std::min(aggregate.min_play_second, result.play_second);
}

// With 12 draw-one and 4 draw-three wins, 10 + 4 = 14 stay: draw one first, then draw three, each
// by falling score. Ties keep their order, so the win already ahead in the list outlasts a later
// one with the same score.
void StatisticsHelper::ReduceSolitaireResults() {
    auto& results = GameData::Get().solitaire_results;
    std::stable_sort(results.begin(), results.end(),
                     [](const SolitaireResult& a, const SolitaireResult& b) { return a.play_score > b.play_score; });
    std::vector<SolitaireResult> one, three;
    for (const SolitaireResult& result : results) {
        auto& group = result.three_hand_mode_setting ? three : one;
        if (static_cast<int>(group.size()) < kKeptPerMode) group.push_back(result);
    }
    one.insert(one.end(), three.begin(), three.end());
    results = std::move(one);
}

void StatisticsHelper::RecordSolitaireResultPolymeric(int type, const std::vector<SolitaireResult>& results) {
    SolitaireResultPolymeric aggregate;
    aggregate.type = type;
    aggregate.min_play_second = INT_MAX;  // no win counted yet
    aggregate.min_play_moves = INT_MAX;
    for (const SolitaireResult& result : results) RecordSolitaireResult(aggregate, result);
    auto& aggregates = GameData::Get().polymeric_solitaire_results;
    if (!aggregates) aggregates.emplace();
    aggregates->push_back(aggregate);
}

int StatisticsHelper::PlayWinNumber() {
    int wins = 0;
    for (const auto& aggregate : PolymericSolitaireResults()) wins = std::max(wins, aggregate.play_count);
    return wins;
}

void StatisticsHelper::UpdateWinNumber(int play_level) {
    // The count is only raised: 30 wins stay 30 for a play_level of 25 and become 40 for 40. The
    // per-mode aggregates keep their own counts.
    for (auto& aggregate : PolymericSolitaireResults())
        if (aggregate.type == 0) aggregate.play_count = std::max(aggregate.play_count, play_level);
    GameData::SaveAtEndOfFrame();
}

void StatisticsHelper::ClearStatistics() {
    GameData& data = GameData::Get();
    data.play_number = 0;
    data.three_play_count = 0;
    data.normal_play_count = 0;
    data.solitaire_results.clear();
    // An emptied vector counts as missing, so the next PolymericSolitaireResults() call fills it
    // with three fresh aggregates.
    if (data.polymeric_solitaire_results) data.polymeric_solitaire_results->clear();
    GameData::SaveAtEndOfFrame();
}
