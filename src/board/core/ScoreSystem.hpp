#pragma once
// The deal's score, never below 0. A move's points arrive 0.25 s after the move (the
// floating label shows then), so they wait here until Tick makes them due; each is
// clamped when applied, which is why undo after a clamp is not an exact inverse.

#include <array>
#include <cstdint>

#include "board/core/Card.hpp"

namespace board {

class ScoreSystem {
public:
    static constexpr double kDelay = 0.25;

    struct Applied {
        CardId card = 0;  // 0: no floating label (drain, bonus)
        int delta = 0;    // signed points asked for
        int total = 0;    // the score afterwards
    };

    void StartScore(int total) {
        total_score = total < 0 ? 0 : total;
        pending_count_ = 0;
    }
    // At once.
    void AppendScore(int points) { total_score = Clamp(total_score + points); }
    void ReverseScore(int points) { total_score = Clamp(total_score - points); }
    // After the delay.
    void AppendScore(CardId card, int points) { Queue(card, points); }
    void ReverseScore(CardId card, int points) { Queue(card, -points); }
    // After `delay` seconds (the magic card's points follow each card's flight).
    void AppendScoreAfter(CardId card, int points, double delay) { Queue(card, points, delay); }
    int TotalScore() const { return total_score; }
    void Replay() {
        total_score = 0;
        pending_count_ = 0;
    }
    int Pending() const { return static_cast<int>(pending_count_); }

    // Advances the pending changes; calls on_applied(Applied) for each that falls due.
    template <class F>
    void Tick(double dt, F&& on_applied) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pending_count_; ++i) {
            Pending_& p = pending_[i];
            p.remaining -= dt;
            if (p.remaining <= 1e-9) {
                total_score = Clamp(total_score + p.delta);
                on_applied(Applied{p.card, p.delta, total_score});
            } else {
                pending_[kept++] = p;
            }
        }
        pending_count_ = kept;
    }

    // The label's next value on its way from `visible` to `total`: a tenth of the gap
    // while it is 11 or more, then one point at a time; down always one at a time.
    static int LabelStep(int visible, int total) {
        int d = total - visible;
        if (d >= 11) return visible + d / 10;
        if (d >= 1) return visible + 1;
        if (d < 0) return visible - 1;
        return visible;
    }

    int total_score = 0;

private:
    struct Pending_ {
        double remaining = 0;
        CardId card = 0;
        int delta = 0;
    };
    static int Clamp(int v) { return v < 0 ? 0 : v; }
    void Queue(CardId card, int delta, double delay = kDelay) {
        if (pending_count_ == pending_.size()) {  // never in play: frames come far faster
            total_score = Clamp(total_score + pending_[0].delta);
            for (std::size_t i = 1; i < pending_count_; ++i) pending_[i - 1] = pending_[i];
            --pending_count_;
        }
        pending_[pending_count_++] = Pending_{delay, card, delta};
    }

    std::array<Pending_, 64> pending_{};  // a magic card of 13 ranks sends 52 cards at once
    std::size_t pending_count_ = 0;
};

}  // namespace board
