#pragma once
// Small helpers for the rules-core suites: deals from a seed, hand-laid positions,
// a log capture, and "let the locks run out".

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/core/CoreLog.hpp"
#include "board/core/Game.hpp"
#include "board/core/SeededRandom.hpp"

namespace board::coretest {

// Card numbers by suit (0..3) and rank (0 = ace .. 12 = king).
constexpr int C(int suit, int rank) {
    return suit * 13 + rank + 1;
}

// Collects the core's log lines while alive; restores stderr afterwards.
class LogCapture {
public:
    LogCapture() {
        SetLogSink([this](LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { SetLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(LogLevel level) const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.first == level; }));
    }

    std::vector<std::pair<LogLevel, std::string>> lines;
};

inline std::vector<int> ShuffledCards(std::uint64_t seed) {
    std::vector<int> cards(52);
    std::iota(cards.begin(), cards.end(), 1);
    SeededRandom r(seed);
    for (int i = 51; i > 0; --i)
        std::swap(cards[static_cast<std::size_t>(i)], cards[static_cast<std::size_t>(r.Range(0, i + 1))]);
    return cards;
}

inline SolitaireStart FreshDeal(std::uint64_t seed, bool three = false) {
    auto cards = ShuffledCards(seed);
    auto s = SolitaireStart::FromList(cards, three);
    EXPECT_TRUE(s.has_value());
    return *s;
}

// A snapshot with the given piles (signed tableau numbers); every card not named is
// put face down into the stock below `stock`, lowest number at the bottom.
struct Layout {
    std::vector<std::vector<int>> tableau = std::vector<std::vector<int>>(7);
    std::vector<std::vector<int>> foundations = std::vector<std::vector<int>>(4);
    std::vector<int> waste;
    std::vector<int> stock;
    bool fill_stock = true;
    bool three = false;
};

inline SolitaireStart Position(const Layout& l) {
    SolitaireStart s;
    s.reverse_clone_data = true;
    s.three_hand_mode = l.three;
    s.normal_pokers = l.tableau;
    s.collect_pokers = l.foundations;
    s.next_open_pokers = l.waste;
    std::vector<bool> used(53);
    auto mark = [&](int n) { used[static_cast<std::size_t>(n < 0 ? -n : n)] = true; };
    for (auto& p : l.tableau)
        for (int n : p) mark(n);
    for (auto& p : l.foundations)
        for (int n : p) mark(n);
    for (int n : l.waste) mark(n);
    for (int n : l.stock) mark(n);
    if (l.fill_stock)
        for (int n = 1; n <= 52; ++n)
            if (!used[static_cast<std::size_t>(n)]) s.next_hide_pokers.push_back(n);
    for (int n : l.stock) s.next_hide_pokers.push_back(n);
    return s;
}

inline Game StartGame(const SolitaireStart& s, int wins = 0, std::uint64_t seed = 1) {
    SeededRandom r(seed);
    StartInputs in;
    in.play_win_number = wins;
    in.now_ticks = [] { return std::int64_t{638'000'000'000'000'000}; };
    auto g = Game::Start(s, in, r);
    if (!g) {
        ADD_FAILURE() << "deal refused";
        std::vector<int> cards(52);
        std::iota(cards.begin(), cards.end(), 1);
        g = Game::Start(*SolitaireStart::FromList(cards, false), in, r);  // play on with something valid
    }
    Game game = std::move(*g);
    game.StartPlaying();
    return game;
}

// Lets every lock timer run out (and any pending score change fall due).
inline void Settle(Game& g) {
    g.PauseTiming();
    g.tick(1.0);
}

inline PileId PileOfCard(const Game& g, int card) {
    return static_cast<PileId>(g.piles().PileOf(static_cast<CardId>(card)));
}

}  // namespace board::coretest
