#include "board/core/DealSolver.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "board/core/Card.hpp"
#include "board/core/SeededRandom.hpp"
#include "board/core/SolitaireStart.hpp"

namespace board {

namespace {

constexpr int kMaxPile = 20;  // 6 face-down cards under a king-to-ace run, and one spare
constexpr int kMaxTalon = 24;
constexpr std::uint8_t kToFoundation = 7;
constexpr std::uint8_t kFromFoundation = 7;
constexpr std::uint8_t kFromTalon = 8;

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

constexpr std::uint64_t Bit(int card) {
    return std::uint64_t{1} << card;
}

// Card facts looked up rather than divided out, and a random key per card and pile
// position, so a pile's key follows its pushes and pops without a rescan.
struct Tables {
    std::array<std::uint8_t, 53> rank{}, suit{}, colour{};
    std::array<std::uint64_t, 53> fits_on{};  // cards that may lie on this one in the tableau
    std::uint64_t kings = 0;
    std::array<std::array<std::uint64_t, 53>, kMaxPile> place{};
    std::array<std::uint64_t, kMaxPile> down{};
};

constexpr Tables MakeTables() {
    Tables t;
    for (int c = 1; c <= kCardCount; ++c) {
        auto i = static_cast<std::size_t>(c);
        t.rank[i] = static_cast<std::uint8_t>(PokerRank(c));
        t.suit[i] = static_cast<std::uint8_t>(PokerSuit(c));
        t.colour[i] = static_cast<std::uint8_t>(PokerColour(c));
        if (PokerRank(c) == kKing) t.kings |= Bit(c);
        for (int o = 1; o <= kCardCount; ++o)
            if (LinkPoker(c, o)) t.fits_on[i] |= Bit(o);
    }
    std::uint64_t x = 0x2545F4914F6CDD1DULL;
    auto next = [&x] {
        x += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    for (auto& row : t.place)
        for (auto& k : row) k = next();
    for (auto& k : t.down) k = next();
    return t;
}

constexpr Tables kT = MakeTables();

struct State {
    std::array<std::array<std::uint8_t, kMaxPile>, 7> tab{};
    std::array<std::uint64_t, 7> key{};  // per pile: the place keys of its cards, xored
    std::uint64_t talon_set = 0;         // the stock and waste cards as bits
    std::array<std::uint8_t, 7> len{};
    std::array<std::uint8_t, 7> down{};
    std::array<std::uint8_t, 4> found{};          // cards up, per suit
    std::array<std::uint8_t, kMaxTalon> talon{};  // waste bottom..top, then the stock in draw order
    std::uint8_t tlen = 0;
    std::uint8_t w = 0;  // waste size
};

inline void Push(State& s, std::size_t t, std::uint8_t c) {
    s.key[t] ^= kT.place[s.len[t]][c];
    s.tab[t][s.len[t]++] = c;
}

inline void Pop(State& s, std::size_t t) {
    std::uint8_t c = s.tab[t][--s.len[t]];
    s.key[t] ^= kT.place[s.len[t]][c];
}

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

inline std::uint8_t MakeCard(int suit, int rank) {
    return static_cast<std::uint8_t>(suit * 13 + rank + 1);
}

inline bool FitsFoundation(const State& s, std::uint8_t c) {
    return s.found[kT.suit[c]] == kT.rank[c];
}

// No card that could ever need this one as a base is still off the foundations.
inline bool SafeUp(const State& s, std::uint8_t c) {
    int r = kT.rank[c];
    if (r <= 1) return true;
    int colour = kT.colour[c];
    for (int suit = 0; suit < 4; ++suit)
        if (suit % 2 != colour && s.found[static_cast<std::size_t>(suit)] < r) return false;
    return true;
}

inline bool Won(const State& s) {
    std::uint64_t d = 0;
    std::memcpy(&d, s.down.data(), s.down.size());
    return d == 0;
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

// The canonical state's hash from the kept keys: the piles are summed, so their order
// does not matter.
std::uint64_t HashOf(const State& s, const std::array<std::uint64_t, 7>& keys, std::uint64_t talon_set,
                     int draw) {
    std::uint64_t piles = 0;
    for (std::size_t t = 0; t < 7; ++t)
        if (s.len[t]) piles += Mix(keys[t] ^ kT.down[s.down[t]]);
    std::uint32_t f = 0;
    std::memcpy(&f, s.found.data(), s.found.size());
    std::uint64_t h = Mix(piles ^ (std::uint64_t{f} << 8 | 0x5A));
    // Cards only ever leave the stock and waste, which keep their order: the set of
    // cards left fixes the list. Drawing one at a time with free recycles reaches every
    // card from anywhere, so only in draw three does the cut matter.
    h = Mix(h ^ talon_set);
    if (draw != 1) h = Mix(h ^ (std::uint64_t{s.w} + 0x100));
    return h;
}

// The same keys worked out from the cards, to check the kept ones.
std::uint64_t FreshHash(const State& s, int draw) {
    std::array<std::uint64_t, 7> keys{};
    for (std::size_t t = 0; t < 7; ++t)
        for (std::size_t i = 0; i < s.len[t]; ++i) keys[t] ^= kT.place[i][s.tab[t][i]];
    std::uint64_t set = 0;
    for (std::size_t i = 0; i < s.tlen; ++i) set |= Bit(s.talon[i]);
    return HashOf(s, keys, set, draw);
}

}  // namespace

struct DealSolver::Impl {
    explicit Impl(long budget) : node_budget(budget), seen(static_cast<std::size_t>(budget) + 16) {}

    long node_budget;
    SeenTable seen;
    long nodes = 0;
    bool aborted = false;
    int draw = 1;
    std::vector<Step> path;

    std::uint64_t Hash(const State& s) const { return HashOf(s, s.key, s.talon_set, draw); }

    static void Uncover(State& s, std::size_t t) {
        if (s.len[t] > 0 && s.down[t] >= s.len[t]) s.down[t] = static_cast<std::uint8_t>(s.len[t] - 1);
    }

    static void TakeTalon(State& s, std::uint8_t pos) {
        s.talon_set &= ~Bit(s.talon[static_cast<std::size_t>(pos - 1)]);
        for (std::size_t i = pos; i < s.tlen; ++i) s.talon[i - 1] = s.talon[i];
        --s.tlen;
        s.w = static_cast<std::uint8_t>(pos - 1);
    }

    static void Apply(State& s, const Mv& m) {
        switch (m.kind) {
            case Kind::TabFound: {
                auto t = m.src;
                Pop(s, t);
                ++s.found[kT.suit[m.card]];
                Uncover(s, t);
                break;
            }
            case Kind::TabTab: {
                auto from = m.src, to = m.dst;
                std::uint64_t off = 0;
                for (std::size_t i = m.at; i < s.len[from]; ++i) {
                    std::uint8_t c = s.tab[from][i];
                    off ^= kT.place[i][c];
                    Push(s, to, c);
                }
                s.key[from] ^= off;
                s.len[from] = m.at;
                Uncover(s, from);
                break;
            }
            case Kind::TalonFound:
                TakeTalon(s, m.src);
                ++s.found[kT.suit[m.card]];
                break;
            case Kind::TalonTab:
                TakeTalon(s, m.src);
                Push(s, m.dst, m.card);
                break;
            case Kind::FoundTab:
                --s.found[m.src];
                Push(s, m.dst, m.card);
                break;
        }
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

    int Generate(const State& s, std::uint8_t last_card, std::uint8_t last_from, Mv* out) const {
        int n = 0;
        auto add = [&](const Mv& m) {
            if (n < kMaxMoves) out[n++] = m;
        };
        // Per pile, the cards it would take: only the first empty pile takes a king.
        std::array<std::uint64_t, 7> takes{};
        std::uint64_t any_takes = 0;
        std::uint64_t lowest_up = 0;
        bool empty_seen = false;
        for (std::size_t t = 0; t < 7; ++t) {
            if (s.len[t]) {
                takes[t] = kT.fits_on[s.tab[t][s.len[t] - 1u]];
                lowest_up |= Bit(s.tab[t][s.down[t]]);
            } else if (!empty_seen) {
                takes[t] = kT.kings;
                empty_seen = true;
            }
            any_takes |= takes[t];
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
                if (!(any_takes & Bit(c))) continue;
                for (std::uint8_t t = 0; t < 7; ++t) {
                    if (t == f || !(takes[t] & Bit(c))) continue;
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
                if (!(any_takes & Bit(c))) return;
                for (std::uint8_t t = 0; t < 7; ++t) {
                    if (!(takes[t] & Bit(c))) continue;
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
            if (!(kT.fits_on[c] & (lowest_up | s.talon_set))) continue;
            for (std::uint8_t t = 0; t < 7; ++t) {
                if (!s.len[t] || !(takes[t] & Bit(c))) continue;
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

    // One node of the search: its own copy of the state (the safe moves change it in
    // place), its moves in the order tried, and where the path stood on entry.
    struct Frame {
        State s;
        Mv moves[kMaxMoves];
        int n = 0;
        int next = 0;
        std::size_t mark = 0;
    };
    enum class Entered { Won, Dead, Open };

    // The head of a node: the budget, the goal, the safe moves, the depth bound and
    // the seen table; an open node has its moves generated.
    Entered Enter(Frame& f, std::uint8_t last_card, std::uint8_t last_from, int depth) {
        if (++nodes > node_budget) {
            aborted = true;
            return Entered::Dead;
        }
        if (Won(f.s)) return Entered::Won;
        f.mark = path.size();
        AutoMoves(f.s);
        if (Won(f.s)) return Entered::Won;
        if (depth >= max_depth) {
            // Cut off, not disproved: the deal may still be winnable deeper down.
            depth_capped = true;
            path.resize(f.mark);
            return Entered::Dead;
        }
        if (!seen.Insert(Hash(f.s))) {
            path.resize(f.mark);
            return Entered::Dead;
        }
        f.n = Generate(f.s, last_card, last_from, f.moves);
        f.next = 0;
        return Entered::Open;
    }

    // Depth first, moves in order, on a stack of frames kept on the heap: a deep search
    // needs no more of the thread's stack than a shallow one.
    bool Search(const State& root) {
        if (frames.size() < static_cast<std::size_t>(max_depth) + 1)
            frames.resize(static_cast<std::size_t>(max_depth) + 1);
        frames[0].s = root;
        Entered head = Enter(frames[0], 0, 0xFF, 0);
        if (head != Entered::Open) return head == Entered::Won;
        std::size_t depth = 0;
        for (;;) {
            Frame& f = frames[depth];
            if (f.next < f.n && !aborted) {
                const Mv& m = f.moves[f.next++];
                Frame& child = frames[depth + 1];
                child.s = f.s;
                Apply(child.s, m);
                Record(m);
                std::uint8_t from = m.kind == Kind::TabTab     ? m.src
                                    : m.kind == Kind::TabFound ? m.src
                                    : m.kind == Kind::FoundTab ? kFromFoundation
                                                               : kFromTalon;
                // A card sent up from the tableau may come straight back only to another pile.
                if (m.kind == Kind::TabFound || m.kind == Kind::TalonFound) from = kFromFoundation;
                Entered e = Enter(child, m.card, from, static_cast<int>(depth) + 1);
                if (e == Entered::Won) return true;
                if (e == Entered::Dead)
                    path.pop_back();
                else
                    ++depth;
                continue;
            }
            path.resize(f.mark);
            if (depth == 0) return false;
            --depth;
            path.pop_back();  // the move that led into the node just left
        }
    }

    int max_depth = kMaxDepth;
    bool depth_capped = false;
    std::vector<Frame> frames;
};

DealSolver::DealSolver(long node_budget, int max_depth) : impl_(std::make_unique<Impl>(node_budget)) {
    impl_->max_depth = std::clamp(max_depth, 0, kMaxDepth);
}
DealSolver::~DealSolver() = default;

namespace {

// The deal laid out as the game lays it; false for a list that is no deal.
bool Layout(const std::vector<int>& cards, bool three_hand_mode, State& s) {
    std::vector<int> copy = cards;
    auto start = SolitaireStart::FromList(copy, three_hand_mode);
    if (!start) return false;
    for (std::size_t t = 0; t < 7; ++t) {
        for (int n : start->normal_pokers[t]) Push(s, t, static_cast<std::uint8_t>(n));
        s.down[t] = static_cast<std::uint8_t>(s.len[t] - 1);
    }
    const auto& stock = start->next_hide_pokers;
    for (std::size_t i = stock.size(); i-- > 0;) {
        s.talon[s.tlen++] = static_cast<std::uint8_t>(stock[i]);
        s.talon_set |= Bit(stock[i]);
    }
    return true;
}

}  // namespace

bool DealSolver::KeysHoldOverRandomPlay(const std::vector<int>& cards, bool three_hand_mode,
                                        std::uint64_t seed, int moves) {
    State s;
    if (!Layout(cards, three_hand_mode, s)) return false;
    Impl im(0);
    im.draw = three_hand_mode ? 3 : 1;
    SeededRandom random(seed);
    Mv list[kMaxMoves];
    for (int k = 0; k < moves; ++k) {
        if (k % 2) im.AutoMoves(s);
        if (im.Hash(s) != FreshHash(s, im.draw)) return false;
        int n = im.Generate(s, 0, 0xFF, list);
        if (n == 0) break;
        Impl::Apply(s, list[random.Range(0, n)]);
        if (im.Hash(s) != FreshHash(s, im.draw)) return false;
    }
    return true;
}

DealSolver::Outcome DealSolver::Solve(const std::vector<int>& cards, bool three_hand_mode) {
    Outcome out;
    State s;
    if (!Layout(cards, three_hand_mode, s)) {
        out.result = Result::Unsolvable;
        return out;
    }

    Impl& im = *impl_;
    im.seen.Clear();
    im.nodes = 0;
    im.aborted = false;
    im.depth_capped = false;
    im.draw = three_hand_mode ? 3 : 1;
    im.path.clear();
    bool solved = im.Search(s);
    out.nodes = im.nodes;
    out.result = solved                              ? Result::Solved
                 : im.aborted || im.depth_capped ? Result::Unknown
                                                  : Result::Unsolvable;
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
