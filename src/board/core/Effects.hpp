#pragma once
// What a command did, in order, for the view to play: the view decides no rule and
// takes every resting slot from the board's state, so effects only say what to
// animate and sound. Held inline (no allocation); a step that somehow produced more
// than fit sets `truncated`, and the view then simply re-lays every pile.

#include <cstddef>
#include <cstdint>

#include "board/core/Card.hpp"

namespace board {

enum class Sound : std::uint8_t { MoveCard, DontMoveCard, FanCard, Button };

enum class EffectKind : std::uint8_t {
    Moved,           // card from pile `from` to pile `to`; value: its index on `to`
    Turned,          // card; value 1 face up, 0 face down
    Refused,         // card shakes (every card of a refused tableau run)
    PlaySound,       // value: Sound
    CollectSound,    // value: n of "collect_a_card_{n}"
    ScoreApplied,    // card (0: none, no floating label); value: signed points; total: score now
    TokenCollected,  // card; value: TokenKind
    Recycled,        // the waste was turned over into the stock
    Unrecycled,      // undo of that: the stock went back onto the waste
    AllFaceUp,       // every tableau card is face up: offer the finish (or finish in fast mode)
    FaceDownAgain,   // an undo turned a tableau card down while the offer was up: withdraw it
    AllCollected,    // the 52nd card reached a foundation: the win sequence follows
    FirstMove,       // the player's first move of the deal (the magic-card offer is withdrawn)
    PlayStarted,     // first action of the deal: the statistics count a started game
    LevelEasy,       // the move count passed 50: GameData.level_easy = true
    Lost,            // the deal was reported lost; the result is ready (Game::Result)
    AutoCollect,     // a move to a foundation after which fast mode may send cards up
    SecondShown,     // value: the second the clock label shows now
    FishStart,       // the swimming fish sets off
    HistoryDropped,  // a restored undo history did not fit the board and was dropped
};

enum class TokenKind : std::uint8_t { Puzzle = 1, BattlePass = 2 };

struct Effect {
    EffectKind kind = EffectKind::Moved;
    CardId card = 0;
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    int value = 0;
    int total = 0;

    bool operator==(const Effect&) const = default;
};

class Effects {
    // A slot holds an Effect without constructing one, so an empty list costs nothing
    // to make: commands create several per step.
    union Slot {
        Slot() {}
        Effect e;
    };

public:
    static constexpr std::size_t kCapacity = 96;

    class Iterator {
    public:
        explicit Iterator(const Slot* at) : at_(at) {}
        const Effect& operator*() const { return at_->e; }
        const Effect* operator->() const { return &at_->e; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const Slot* at_;
    };

    bool accepted = false;  // the command did what it was asked (a move was made)
    bool truncated = false;

    Effects() = default;
    // Only the filled part is copied: the rest of the storage is never read.
    Effects(const Effects& o) { *this = o; }
    Effects& operator=(const Effects& o) {
        accepted = o.accepted;
        truncated = o.truncated;
        size_ = o.size_;
        for (std::size_t i = 0; i < size_; ++i) items_[i].e = o.items_[i].e;
        return *this;
    }

    void Add(const Effect& e) {
        if (size_ < kCapacity)
            items_[size_++].e = e;
        else
            truncated = true;
    }
    std::size_t Size() const { return size_; }
    const Effect& operator[](std::size_t i) const { return items_[i].e; }
    Iterator begin() const { return Iterator(items_); }
    Iterator end() const { return Iterator(items_ + size_); }
    bool Has(EffectKind k) const {
        for (const Effect& e : *this)
            if (e.kind == k) return true;
        return false;
    }
    int Count(EffectKind k) const {
        int n = 0;
        for (const Effect& e : *this) n += e.kind == k;
        return n;
    }

private:
    std::size_t size_ = 0;
    Slot items_[kCapacity];
};

}  // namespace board
