#pragma once
// One undo record, as a plain comparable value: every record kind shares this one
// type so that pushing a record allocates nothing. A run (StacksBuffer) keeps its
// cards in the history's run store; `run_at`/`run_size` point into it.

#include <cstdint>

#include "board/core/Piles.hpp"

namespace board {

enum class BufferKind : std::uint8_t {
    UserStepBuffer,      // marker between user steps
    StackBuffer,         // one card from `start` to `next`
    StacksBuffer,        // a run from `start` to `next`, bottom card first
    OpenPokerBuffer,     // `card` was turned face up
    AppendScoreBuffer,   // `play_score` points were added for `card`
    ReverseScoreBuffer,  // `play_score` points were taken off for `card`
    ShuffleBuffer,       // the waste was turned over into the stock
};

struct StepBuffer {
    BufferKind kind = BufferKind::UserStepBuffer;
    CardId card = 0;   // StackBuffer, OpenPokerBuffer, score records; a run's bottom card
    PileId start = 0;  // start_default_poker: the pile the cards left
    PileId next = 0;   // next_default_poker: the pile they went to
    std::uint8_t run_size = 0;
    std::uint32_t run_at = 0;
    int play_score = 0;

    static StepBuffer UserStep() { return {}; }
    static StepBuffer Stack(CardId c, PileId from, PileId to) {
        return {BufferKind::StackBuffer, c, from, to};
    }
    static StepBuffer OpenPoker(CardId c) { return {BufferKind::OpenPokerBuffer, c}; }
    static StepBuffer AppendScore(CardId c, int n) {
        return {BufferKind::AppendScoreBuffer, c, 0, 0, 0, 0, n};
    }
    static StepBuffer ReverseScore(CardId c, int n) {
        return {BufferKind::ReverseScoreBuffer, c, 0, 0, 0, 0, n};
    }
    static StepBuffer Shuffle() { return {BufferKind::ShuffleBuffer}; }

    bool operator==(const StepBuffer&) const = default;
};

// The history's name for its records.
using IStepBuffer = StepBuffer;

}  // namespace board
