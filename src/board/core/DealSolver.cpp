#include "board/core/DealSolver.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "board/core/Card.hpp"
#include "board/core/SolitaireStart.hpp"

namespace board {

namespace {

constexpr int kMaxPile = 20;  // 6 face-down cards under a king-to-ace run, and one spare
constexpr int kMaxTalon = 24;
constexpr int kMaxDepth = 700;
constexpr std::uint8_t kToFoundation = 7;
constexpr std::uint8_t kFromFoundation = 7;
constexpr std::uint8_t kFromTalon = 8;

struct State {
    std::array<std::array<std::uint8_t, kMaxPile>, 7> tab{};
    std::array<std::uint8_t, 7> len{};
    std::array<std::uint8_t, 7> down{};
    std::array<std::uint8_t, 4> found{};          // cards up, per suit
    std::array<std::uint8_t, kMaxTalon> talon{};  // waste bottom..top, then the stock in draw order
    std::uint8_t tlen = 0;
    std::uint8_t w = 0;  // waste size
};

enum class Kind : std::uint8_t { TabFound, TabTab, TalonFound, TalonTab, FoundTab };

// Left uninitialised on purpose: a node's move array is filled before it is read.
struct Mv {
    Kind kind;
    std::uint8_t src;  // tableau pile, talon position (waste size after the draws), or suit
    std::uint8_t dst;  // tableau pile
    std::uint8_t at;   // index of the moved card in its tableau pile
    std::uint8_t draws1, recycle, draws2;
    std::uint8_t card;
    std::int8_t priority;
};
constexpr int kMaxMoves = 160;

struct Step {
    std::uint8_t draws1, recycle, draws2, card, dst;  // dst: tableau pile or kToFoundation
};

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

inline std::uint8_t MakeCard(int suit, int rank) {
    return static_cast<std::uint8_t>(suit * 13 + rank + 1);
}

bool FitsFoundation(const State& s, std::uint8_t c) {
    return s.found[static_cast<std::size_t>(PokerSuit(c))] == PokerRank(c);
}

bool FitsTableau(const State& s, int t, std::uint8_t c) {
    auto ti = static_cast<std::size_t>(t);
    if (s.len[ti] == 0) return PokerRank(c) == kKing;
    return LinkPoker(s.tab[ti][s.len[ti] - 1], c);
}

// No card that could ever need this one as a base is still off the foundations.
bool SafeUp(const State& s, std::uint8_t c) {
    int r = PokerRank(c);
    if (r <= 1) return true;
    int colour = PokerColour(c);
    for (int suit = 0; suit < 4; ++suit)
        if (suit % 2 != colour && s.found[static_cast<std::size_t>(suit)] < r) return false;
    return true;
}

// A plain open-addressing set of state hashes; 0 marks a free slot.
class SeenTable {
public:
    explicit SeenTable(std::size_t min_capacity) {
        std::size_t cap = 1024;
        while (cap < min_capacity * 2) cap <<= 1;
        slots_.assign(cap, 0);
        mask_ = cap - 1;
    }
    // Only the slots used are wiped, so a quick deal costs little to forget.
    void Clear() {
        for (std::size_t i : touched_) slots_[i] = 0;
        touched_.clear();
        used_ = 0;
    }
    // True when it was new.
    bool Insert(std::uint64_t h) {
        if (h == 0) h = 1;
        if (used_ * 4 >= slots_.size() * 3) return true;  // full: stop remembering, keep searching
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            if (slots_[i] == h) return false;
            if (slots_[i] == 0) {
                slots_[i] = h;
                touched_.push_back(i);
                ++used_;
                return true;
            }
        }
    }

private:
    std::vector<std::uint64_t> slots_;
    std::vector<std::size_t> touched_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

}  // namespace

struct DealSolver::Impl {
    explicit Impl(long budget) : node_budget(budget), seen(static_cast<std::size_t>(budget) + 16) {}

    long node_budget;
    SeenTable seen;
    long nodes = 0;
    bool aborted = false;
    int draw = 1;
    std::vector<Step> path;

    std::uint64_t Hash(const State& s) const {
        std::array<std::uint64_t, 7> piles{};
        for (std::size_t t = 0; t < 7; ++t) {
            std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ (static_cast<std::uint64_t>(s.down[t]) << 8) ^ s.len[t];
            for (std::size_t i = 0; i < s.len[t]; ++i) h = Mix(h ^ s.tab[t][i]) + i;
            piles[t] = s.len[t] ? h : 0;
        }
        std::sort(piles.begin(), piles.end());  // the tableau's order does not matter
        std::uint64_t h = 0;
        for (std::uint64_t p : piles) h = Mix(h ^ p);
        for (std::uint8_t f : s.found) h = Mix(h ^ (f + 0x100u));
        if (draw == 1) {
            // Drawing one at a time with free recycles reaches every stock and waste card
            // from anywhere: only which cards are there matters, not their order or the cut.
            std::uint64_t set = 0;
            for (std::size_t i = 0; i < s.tlen; ++i) set |= std::uint64_t{1} << s.talon[i];
            return Mix(h ^ set);
        }
        h = Mix(h ^ (static_cast<std::uint64_t>(s.w) << 16 | s.tlen));
        for (std::size_t i = 0; i < s.tlen; ++i) h = Mix(h ^ (s.talon[i] + (i << 8)));
        return h;
    }

    static void Uncover(State& s, std::size_t t) {
        if (s.len[t] > 0 && s.down[t] >= s.len[t]) s.down[t] = static_cast<std::uint8_t>(s.len[t] - 1);
    }

    static std::uint8_t TakeTalon(State& s, std::uint8_t pos) {
        std::uint8_t c = s.talon[static_cast<std::size_t>(pos - 1)];
        for (std::size_t i = pos; i < s.tlen; ++i) s.talon[i - 1] = s.talon[i];
        --s.tlen;
        s.w = static_cast<std::uint8_t>(pos - 1);
        return c;
    }

    static void Apply(State& s, const Mv& m) {
        switch (m.kind) {
            case Kind::TabFound: {
                auto t = m.src;
                --s.len[t];
                ++s.found[static_cast<std::size_t>(PokerSuit(m.card))];
                Uncover(s, t);
                break;
            }
            case Kind::TabTab: {
                auto from = m.src, to = m.dst;
                for (std::size_t i = m.at; i < s.len[from]; ++i) s.tab[to][s.len[to]++] = s.tab[from][i];
                s.len[from] = m.at;
                Uncover(s, from);
                break;
            }
            case Kind::TalonFound:
                TakeTalon(s, m.src);
                ++s.found[static_cast<std::size_t>(PokerSuit(m.card))];
                break;
            case Kind::TalonTab:
                TakeTalon(s, m.src);
                s.tab[m.dst][s.len[m.dst]++] = m.card;
                break;
            case Kind::FoundTab:
                --s.found[m.src];
                s.tab[m.dst][s.len[m.dst]++] = m.card;
                break;
        }
    }

    static bool Won(const State& s) {
        for (std::uint8_t d : s.down)
            if (d) return false;
        return true;
    }

    void Record(const Mv& m) {
        Step st{m.draws1, m.recycle, m.draws2, m.card,
                (m.kind == Kind::TabFound || m.kind == Kind::TalonFound) ? kToFoundation : m.dst};
        path.push_back(st);
    }

    // Safe foundation moves from the tableau tops and the waste's top, as far as they go.
    // Stops once the goal is reached: no move after the winning one is recorded.
    void AutoMoves(State& s) {
        for (bool any = true; any && !Won(s);) {
            any = false;
            for (std::uint8_t t = 0; t < 7; ++t) {
                if (!s.len[t]) continue;
                std::uint8_t c = s.tab[t][s.len[t] - 1];
                if (FitsFoundation(s, c) && SafeUp(s, c)) {
                    Mv m{Kind::TabFound, t, 0, 0, 0, 0, 0, c, 0};
                    Apply(s, m);
                    Record(m);
                    any = true;
                    if (Won(s)) return;
                }
            }
            if (s.w > 0) {
                std::uint8_t c = s.talon[s.w - 1u];
                if (FitsFoundation(s, c) && SafeUp(s, c)) {
                    Mv m{Kind::TalonFound, s.w, 0, 0, 0, 0, 0, c, 0};
                    Apply(s, m);
                    Record(m);
                    any = true;
                }
            }
        }
    }

    int Generate(const State& s, std::uint8_t last_card, std::uint8_t last_from, Mv* out) {
        int n = 0;
        auto add = [&](const Mv& m) {
            if (n < kMaxMoves) out[n++] = m;
        };
        int first_empty = -1;
        for (int t = 0; t < 7; ++t)
            if (!s.len[static_cast<std::size_t>(t)]) {
                first_empty = t;
                break;
            }
        // Tableau tops to the foundations.
        for (std::uint8_t t = 0; t < 7; ++t) {
            if (!s.len[t]) continue;
            std::uint8_t c = s.tab[t][s.len[t] - 1];
            if (FitsFoundation(s, c) && !(c == last_card && last_from == kFromFoundation))
                add({Kind::TabFound, t, 0, 0, 0, 0, 0, c, static_cast<std::int8_t>(60 + s.down[t])});
        }
        // Tableau runs to other piles.
        for (std::uint8_t f = 0; f < 7; ++f) {
            for (std::uint8_t i = s.down[f]; i < s.len[f]; ++i) {
                std::uint8_t c = s.tab[f][i];
                for (std::uint8_t t = 0; t < 7; ++t) {
                    if (t == f || !FitsTableau(s, t, c)) continue;
                    if (!s.len[t] && t != first_empty) continue;
                    if (c == last_card && t == last_from) continue;  // no move straight back
                    std::int8_t pri;
                    if (i == s.down[f]) {
                        if (s.down[f] > 0)
                            pri = static_cast<std::int8_t>(45 + s.down[f]);
                        else if (s.len[t] == 0)
                            continue;  // a whole pile onto an empty one
                        else
                            pri = 20;
                    } else {
                        std::uint8_t below = s.tab[f][i - 1u];
                        if (!FitsFoundation(s, below)) continue;
                        pri = 40;
                    }
                    add({Kind::TabTab, f, t, i, 0, 0, 0, c, pri});
                }
            }
        }
        // Cards the draw cycle brings to the waste's top.
        if (s.tlen) {
            std::uint32_t seen_pos = 0;
            auto talon = [&](std::uint8_t pos, std::uint8_t d1, std::uint8_t rec, std::uint8_t d2) {
                if (!pos || (seen_pos >> pos & 1u)) return;
                seen_pos |= 1u << pos;
                std::uint8_t c = s.talon[pos - 1u];
                std::int8_t cost = static_cast<std::int8_t>(rec ? 5 : 0);
                if (FitsFoundation(s, c))
                    add({Kind::TalonFound, pos, 0, 0, d1, rec, d2, c, static_cast<std::int8_t>(55 - cost)});
                for (std::uint8_t t = 0; t < 7; ++t) {
                    if (!FitsTableau(s, t, c) || (!s.len[t] && t != first_empty)) continue;
                    add({Kind::TalonTab, pos, t, 0, d1, rec, d2, c, static_cast<std::int8_t>(30 - cost)});
                }
            };
            int pos = s.w;
            std::uint8_t taps = 0;
            talon(static_cast<std::uint8_t>(pos), 0, 0, 0);
            while (pos < s.tlen) {
                pos = std::min(pos + draw, static_cast<int>(s.tlen));
                ++taps;
                talon(static_cast<std::uint8_t>(pos), taps, 0, 0);
            }
            pos = 0;
            std::uint8_t taps2 = 0;
            while (pos < s.tlen) {
                pos = std::min(pos + draw, static_cast<int>(s.tlen));
                ++taps2;
                talon(static_cast<std::uint8_t>(pos), taps, 1, taps2);
            }
        }
        // Foundation cards back down, only as a base for a card that could then move:
        // a pile's lowest face-up card or a stock or waste card.
        for (std::uint8_t suit = 0; suit < 4; ++suit) {
            if (!s.found[suit]) continue;
            std::uint8_t c = MakeCard(suit, s.found[suit] - 1);
            bool wanted = false;
            for (std::size_t t = 0; t < 7 && !wanted; ++t)
                wanted = s.len[t] && LinkPoker(c, s.tab[t][s.down[t]]);
            for (std::size_t i = 0; i < s.tlen && !wanted; ++i) wanted = LinkPoker(c, s.talon[i]);
            if (!wanted) continue;
            for (std::uint8_t t = 0; t < 7; ++t) {
                if (!s.len[t] || !FitsTableau(s, t, c)) continue;
                if (c == last_card && t == last_from) continue;
                add({Kind::FoundTab, suit, t, 0, 0, 0, 0, c, 10});
            }
        }
        // Insertion sort, stable and allocation-free: the lists are short.
        for (int i = 1; i < n; ++i) {
            Mv m = out[i];
            int j = i;
            for (; j > 0 && out[j - 1].priority < m.priority; --j) out[j] = out[j - 1];
            out[j] = m;
        }
        return n;
    }

    bool Search(const State& in, std::uint8_t last_card, std::uint8_t last_from, int depth) {
        if (++nodes > node_budget) {
            aborted = true;
            return false;
        }
        if (Won(in)) return true;
        State s = in;
        std::size_t mark = path.size();
        AutoMoves(s);
        if (Won(s)) return true;
        if (depth >= kMaxDepth || !seen.Insert(Hash(s))) {
            path.resize(mark);
            return false;
        }
        Mv moves[kMaxMoves];
        int n = Generate(s, last_card, last_from, moves);
        for (int i = 0; i < n && !aborted; ++i) {
            const Mv& m = moves[i];
            State next = s;
            Apply(next, m);
            Record(m);
            std::uint8_t from = m.kind == Kind::TabTab     ? m.src
                                : m.kind == Kind::TabFound ? m.src
                                : m.kind == Kind::FoundTab ? kFromFoundation
                                                           : kFromTalon;
            // A card sent up from the tableau may come straight back only to another pile.
            if (m.kind == Kind::TabFound || m.kind == Kind::TalonFound) from = kFromFoundation;
            if (Search(next, m.card, from, depth + 1)) return true;
            path.pop_back();
        }
        path.resize(mark);
        return false;
    }
};

DealSolver::DealSolver(long node_budget) : impl_(new Impl(node_budget)) {}
DealSolver::~DealSolver() {
    delete impl_;
}

DealSolver::Outcome DealSolver::Solve(const std::vector<int>& cards, bool three_hand_mode) {
    Outcome out;
    std::vector<int> copy = cards;
    auto start = SolitaireStart::FromList(copy, three_hand_mode);
    if (!start) {
        out.result = Result::Unsolvable;
        return out;
    }
    State s;
    for (std::size_t t = 0; t < 7; ++t) {
        for (int n : start->normal_pokers[t]) s.tab[t][s.len[t]++] = static_cast<std::uint8_t>(n);
        s.down[t] = static_cast<std::uint8_t>(s.len[t] - 1);
    }
    const auto& stock = start->next_hide_pokers;
    for (std::size_t i = stock.size(); i-- > 0;) s.talon[s.tlen++] = static_cast<std::uint8_t>(stock[i]);

    Impl& im = *impl_;
    im.seen.Clear();
    im.nodes = 0;
    im.aborted = false;
    im.draw = three_hand_mode ? 3 : 1;
    im.path.clear();
    bool solved = im.Search(s, 0, 0xFF, 0);
    out.nodes = im.nodes;
    out.result = solved ? Result::Solved : im.aborted ? Result::Unknown : Result::Unsolvable;
    if (!solved) return out;

    auto token = [&](const std::string& t) {
        if (!out.solution.empty()) out.solution += ' ';
        out.solution += t;
        ++out.length;
    };
    auto draws = [&](int n) {
        if (n == 1) token("d");
        if (n > 1) {
            std::string t = "d";
            t += std::to_string(n);
            token(t);
        }
    };
    for (const Step& st : im.path) {
        draws(st.draws1);
        if (st.recycle) {
            token("r");
            ++out.recycles;
            draws(st.draws2);
        }
        std::string t = std::to_string(st.card);
        if (st.dst == kToFoundation) {
            t += 'f';
        } else {
            t += 't';
            t += static_cast<char>('0' + st.dst);
        }
        token(t);
    }
    return out;
}

}  // namespace board
