#pragma once
// What a command did, in order, for the view to play: the view decides no rule and
// takes every resting slot from the board's state, so effects only say what to
// animate and sound. Held inline (no allocation); a step that somehow produced more
// than fit sets `truncated`, and the view then simply re-lays every pile.

#include <array>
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
public:
    static constexpr std::size_t kCapacity = 96;

    bool accepted = false;  // the command did what it was asked (a move was made)
    bool truncated = false;

    void Add(Effect e) {
        if (size_ < kCapacity)
            items_[size_++] = e;
        else
            truncated = true;
    }
    std::size_t Size() const { return size_; }
    const Effect& operator[](std::size_t i) const { return items_[i]; }
    const Effect* begin() const { return items_.data(); }
    const Effect* end() const { return items_.data() + size_; }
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
    std::array<Effect, kCapacity> items_{};
    std::size_t size_ = 0;
};

}  // namespace board
