/*
 * Picks card deals for several lists and writes them out as level files with a manifest. Generate
 * fills an Output list by list: Drive turns a stream and an index into a seed, shuffles a deal
 * from it, has worker threads evaluate it and offers the results to a callback in index order. A
 * deal enters a list only after the solver's solution has replayed to a win, and a set shared by
 * the lists keeps the same deal from being taken twice. LoadSettings comes first, as its range
 * check guards the quota and chunk arithmetic in Generate and Write.
 */
#include "DealGenerator.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/core/DealReplay.hpp"
#include "board/core/DealSolver.hpp"

namespace dealgen {

namespace fs = std::filesystem;

namespace {

// Candidate streams: each list draws from its own, so quotas do not shift one another.
enum Stream : int {
    // These values go into CandidateSeed, so renumbering a stream changes the deals drawn for its
    // list.
    kNormal = 0,
    kThree = 1,
    kDailyOne = 2,
    kDailyThree = 3,
    kDailyBoth = 4,
    kFirstOne = 5,
    kFirstThree = 6
};

// Each step (adding a constant, xor with a right shift, multiplying by an odd number) can be
// undone modulo 2^64, so different inputs give different outputs.
std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Unbiased draw in [0, n): rejection of the top partial range.
std::uint64_t Below(std::mt19937_64& engine, std::uint64_t n) {
    // The limit is a multiple of n, so each remainder is equally frequent below it. For n = 52 the
    // maximum leaves remainder 15, and the limit is 2^64 - 16. n must not be 0.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    for (;;) {
        std::uint64_t v = engine();
        if (v < limit) return v % n;
    }
}

// Drive sets the seed and cards, a worker fills in the verdicts, and the accepting callback reads
// them after the workers have ended.
struct Evaluation {
    bool proven = false;
    bool easy = false;
    int robot_moves = 0;
    board::DealSolver::Outcome solved;
    board::DealSolver::Outcome other;  // the proof in the other draw mode, when both are asked
    std::vector<int> cards;
    std::uint64_t seed = 0;
};

// A solver per worker thread, reused from deal to deal.
board::DealSolver& ThreadSolver(long budget) {
    thread_local std::unique_ptr<board::DealSolver> solver;
    thread_local long solver_budget = -1;
    // A solver is built for one budget, so a call with another budget replaces it. Drive starts
    // new threads for each batch, so a worker's solver lasts for one batch; proofs on the calling
    // thread use that thread's own.
    if (!solver || solver_budget != budget) {
        solver = std::make_unique<board::DealSolver>(budget);
        solver_budget = budget;
    }
    return *solver;
}

// Proven: the solver found a solution and it replays to a win through the rules.
bool Prove(Evaluation& e, bool three, long budget) {
    auto outcome = ThreadSolver(budget).Solve(e.cards, three);
    // Stored before the result is checked, so a failed attempt overwrites the earlier outcome too.
    // A caller that needs two proofs must keep them apart.
    e.solved = outcome;
    if (outcome.result != board::DealSolver::Result::Solved) return false;
    return board::DealReplay::Replay(e.cards, three, outcome.solution).won;
}

// One byte per card in dealing order; values 1..52 fit in a char. Two deals share a key only when
// every card is in the same place.
std::string Key(const std::vector<int>& cards) {
    std::string k;
    for (int c : cards) k.push_back(static_cast<char>(c));
    return k;
}

// Evaluates candidates 0, 1, 2... of a stream in parallel batches and hands them to
// `accept` strictly in index order until it says the quota is full.
void Drive(const Settings& st, int stream, const std::function<void(Evaluation&)>& evaluate,
           const std::function<bool(Evaluation&)>& accept) {
    // The batch size grows with the thread count: 4 threads with a batch setting of 16 give 64
    // candidates a round, and the next round starts at index 64. Settings below 1 count as 1.
    const int threads = std::clamp(st.threads, 1, 8);
    const std::size_t batch =
        static_cast<std::size_t>(threads) * static_cast<std::size_t>(std::max(1, st.batch));
    std::uint64_t base = 0;
    // There is no cap on the candidates tried; the loop ends only when `accept` returns true.
    for (bool done = false; !done; base += batch) {
        std::vector<Evaluation> results(batch);
        std::atomic<std::size_t> next{0};
        {
            // Leaving this block joins the threads, so all results are complete before the first
            // is accepted. `accept` therefore runs on the calling thread alone and may use plain
            // counters, while `evaluate` runs concurrently and may share only what is thread-safe.
            std::vector<std::jthread> pool;
            for (int t = 0; t < threads; ++t)
                pool.emplace_back([&] {
                    // The atomic counter hands each index to one worker, so no two write the same
                    // element and the results need no lock.
                    for (std::size_t i; (i = next.fetch_add(1)) < batch;) {
                        Evaluation& e = results[i];
                        // The seed depends on the index and not on the worker, so the scheduling
                        // of threads can't change which deal a candidate is.
                        e.seed = CandidateSeed(st.master_seed, stream, base + i);
                        e.cards = ShuffledDeal(e.seed);
                        evaluate(e);
                    }
                });
        }
        for (Evaluation& e : results)
            if ((done = accept(e))) break;
    }
}

// The figures and the solution come from `solved`, so that field must hold the proof for the draw
// mode the line stands for.
Line ToLine(const Evaluation& e) {
    return Line{e.cards,           e.seed,           e.easy, e.solved.nodes, e.solved.length,
                e.solved.recycles, e.solved.solution};
}

void Progress(bool verbose, const char* what, std::size_t have, int want) {
    if (verbose && (have % 100 == 0 || static_cast<int>(have) == want))
        std::fprintf(stderr, "[deal_gen] %s %zu/%d\n", what, have, want);
}

}  // namespace

std::uint64_t CandidateSeed(std::uint64_t master, int stream, std::uint64_t index) {
    // Any candidate's seed is computed directly, without walking through the earlier ones, which
    // lets workers start anywhere. Within a stream, different indices give different seeds.
    return SplitMix(SplitMix(master ^ SplitMix(static_cast<std::uint64_t>(stream) + 1)) + index);
}

std::vector<int> ShuffledDeal(std::uint64_t seed) {
    std::vector<int> cards(52);
    std::iota(cards.begin(), cards.end(), 1);
    std::mt19937_64 engine(seed);
    // Fisher-Yates from the last card down: position i swaps with one of 0..i, itself included, so
    // every order can come up. Below is used because the standard leaves the algorithm of
    // std::uniform_int_distribution open, while it fixes the output of mt19937_64.
    for (std::size_t i = cards.size() - 1; i > 0; --i) std::swap(cards[i], cards[Below(engine, i + 1)]);
    return cards;
}

bool LoadSettings(const fs::path& file, Settings& out, std::string& why) {
    std::ifstream in(file);
    if (!in) {
        why = "cannot read " + file.string();
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // reports.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = file.string() + " is not a JSON object";
        return false;
    }
    // A key that is missing or not an integer leaves the field as the caller set it; 4.0 counts as
    // not an integer.
    auto get = [&](const char* key, auto& field) {
        if (auto it = j.find(key); it != j.end() && it->is_number_integer())
            field = it->get<std::decay_t<decltype(field)>>();
    };
    get("master_seed", out.master_seed);
    get("node_budget", out.node_budget);
    get("threads", out.threads);
    get("normal", out.normal);
    get("easy", out.easy);
    get("three", out.three);
    get("daily", out.daily);
    get("first", out.first);
    get("first_pool", out.first_pool);
    get("chunk", out.chunk);
    get("batch", out.batch);
    // Generate subtracts easy from normal to get the hard quota, and Write divides by chunk. `out`
    // has already been changed when this fails.
    if (out.easy > out.normal || out.chunk <= 0 || out.node_budget <= 0) {
        why = "settings out of range";
        return false;
    }
    return true;
}

Output Generate(const Settings& st, bool verbose) {
    Output out;
    std::set<std::string> taken;

    // First deals: the robot's quickest wins of a pool, proven as well.
    for (bool three : {false, true}) {
        // Only the robot runs on the whole pool; the costlier proof waits until the wins are
        // sorted and stops once the list is full.
        std::vector<Evaluation> pool;
        int scanned = 0;
        Drive(
            st, three ? kFirstThree : kFirstOne,
            [&](Evaluation& e) {
                // Draw three rarely comes out within two recycles: there the robot may recycle more.
                auto r = board::DealReplay::RobotPlay(e.cards, three, 400, three ? 8 : 2);
                e.easy = r.won;
                e.robot_moves = r.moves;
            },
            [&](Evaluation& e) {
                if (e.easy) pool.push_back(e);
                // Counts losses as well, so first_pool is the number of deals scanned, not the
                // number of wins.
                return ++scanned >= st.first_pool;
            });
        // A stable sort leaves ties in index order, so the choice is repeatable.
        std::stable_sort(pool.begin(), pool.end(), [](const Evaluation& a, const Evaluation& b) {
            return a.robot_moves < b.robot_moves;
        });
        auto& list = three ? out.three_first : out.normal_first;
        // Deals already taken or without a proof are passed over, so the list stays shorter than
        // st.first if the pool runs out.
        for (Evaluation& e : pool) {
            if (static_cast<int>(list.size()) >= st.first) break;
            if (taken.count(Key(e.cards)) || !Prove(e, three, st.node_budget)) continue;
            // The first draw-one deals are easy by the draw-one robot too.
            e.easy = three ? board::DealReplay::RobotPlay(e.cards, false).won : true;
            taken.insert(Key(e.cards));
            list.push_back(ToLine(e));
        }
        if (verbose)
            std::fprintf(stderr, "[deal_gen] first deals (%s) %zu\n", three ? "three" : "one", list.size());
    }

    // Draw one, `easy` of them easy.
    {
        // Written by the accepting callback and read by the workers of the next batch. They only
        // save work: the counters below decide what is taken.
        std::atomic<bool> hard_full{false}, easy_full{false};
        int easy = 0, hard = 0;
        const int hard_quota = st.normal - st.easy;
        Drive(
            st, kNormal,
            [&](Evaluation& e) {
                e.easy = board::DealReplay::RobotPlay(e.cards, false).won;
                // `proven` stays false here, so the callback refuses the deal.
                if ((e.easy && easy_full) || (!e.easy && hard_full)) return;  // it would not be taken
                e.proven = Prove(e, false, st.node_budget);
            },
            [&](Evaluation& e) {
                if (e.proven && !taken.count(Key(e.cards))) {
                    if (e.easy && easy < st.easy) {
                        ++easy;
                        taken.insert(Key(e.cards));
                        out.normal.push_back(ToLine(e));
                    } else if (!e.easy && hard < hard_quota) {
                        ++hard;
                        taken.insert(Key(e.cards));
                        out.normal.push_back(ToLine(e));
                    }
                    Progress(verbose, "normal", out.normal.size(), st.normal);
                }
                // Updated after refused deals too, so a quota of 0 is seen as full after the first
                // candidate.
                easy_full = easy >= st.easy;
                hard_full = hard >= hard_quota;
                return easy_full && hard_full;
            });
    }

    std::vector<Evaluation> both_proofs;
    auto simple = [&](int stream, bool three, bool both, int want, std::vector<Line>& into,
                      const char* what) {
        int got = 0;
        // Drive takes a fitting deal before it compares the count, so a want of 0 must not reach
        // it.
        if (want <= 0) return;
        Drive(
            st, stream,
            [&](Evaluation& e) {
                e.proven = Prove(e, three, st.node_budget);
                if (e.proven && both) {
                    // Prove overwrites `solved`, so the second mode is tried on a copy and the
                    // first proof survives in `e`. The deal counts as proven only if both succeed.
                    Evaluation other = e;
                    e.proven = Prove(other, !three, st.node_budget);
                    e.other = other.solved;
                }
                e.easy = false;
            },
            [&](Evaluation& e) {
                if (e.proven && !taken.count(Key(e.cards))) {
                    taken.insert(Key(e.cards));
                    into.push_back(ToLine(e));
                    if (both) both_proofs.push_back(e);
                    ++got;
                    Progress(verbose, what, into.size(), want);
                }
                return got >= want;
            });
    };
    simple(kThree, true, false, st.three, out.three, "three");

    // Daily: line k with k mod 3 = 2 is played in draw three, the others in draw one;
    // line 0 is proven in both because early dates fall back to it for all three deals.
    std::vector<Line> one, three, both;
    // For 7 daily lines, k = 2 and 5 are draw three (7 / 3 = 2), k = 0 is the shared one, and 7 -
    // 2 - 1 = 4 remain for k = 1, 3, 4 and 6. These counts must match the loop below, which reads
    // the lists without a bounds check.
    int want_three = st.daily / 3;
    int want_one = st.daily - want_three - (st.daily > 0 ? 1 : 0);
    simple(kDailyBoth, false, true, st.daily > 0 ? 1 : 0, both, "daily (both)");
    simple(kDailyOne, false, false, want_one, one, "daily (one)");
    simple(kDailyThree, true, false, want_three, three, "daily (three)");
    std::size_t a = 0, b = 0;
    for (int k = 0; k < st.daily; ++k) {
        if (k == 0) {
            out.daily.push_back(both[0]);
            // The daily line keeps its draw-one proof; a copy carrying the draw-three proof goes
            // to the manifest only.
            Evaluation e = both_proofs[0];
            e.solved = e.other;
            out.daily_three_proof.push_back(ToLine(e));
        } else if (k % 3 == 2)
            out.daily.push_back(three[b++]);
        else
            out.daily.push_back(one[a++]);
    }
    return out;
}

namespace {

std::string Cards(const std::vector<int>& cards) {
    std::string s;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(cards[i]);
    }
    return s;
}

// Binary mode keeps '\n' from being translated, so the bytes are the same on each platform. A
// folder that can't be created shows up as a failed write.
bool WriteText(const fs::path& file, const std::string& text, std::string& why) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) why = "cannot write " + file.string();
    return static_cast<bool>(f);
}

}  // namespace

bool Write(const Output& out, const Settings& st, const fs::path& root, std::string& why) {
    const fs::path levels = root / "assets/bundles/local/local/levels";
    std::error_code ec;
    // Stale chunks of a longer earlier run would otherwise be loaded as well.
    if (fs::exists(levels, ec))
        for (const auto& entry : fs::directory_iterator(levels, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".csv") fs::remove(entry.path(), ec);

    // Rows start with their line break, so the file ends without one.
    std::string manifest = "list,line,seed,easy,nodes,length,recycles,solution";
    auto add_manifest = [&](const char* list, std::size_t line, const Line& l) {
        manifest += "\n" + std::string(list) + "," + std::to_string(line) + "," + std::to_string(l.seed) +
                    "," + (l.easy ? "1" : "0") + "," + std::to_string(l.nodes) + "," +
                    std::to_string(l.length) + "," + std::to_string(l.recycles) + "," + l.solution;
    };
    auto list = [&](const std::vector<Line>& lines, const char* name, bool flag) {
        // Rounds up: 250 lines in chunks of 100 give (250 + 99) / 100 = 3 files, the last with 50
        // lines. An empty list gives no file.
        std::size_t files =
            (lines.size() + static_cast<std::size_t>(st.chunk) - 1) / static_cast<std::size_t>(st.chunk);
        for (std::size_t f = 0; f < files; ++f) {
            std::string text;
            for (std::size_t i = f * static_cast<std::size_t>(st.chunk);
                 i < std::min(lines.size(), (f + 1) * static_cast<std::size_t>(st.chunk)); ++i) {
                if (!text.empty()) text += '\n';
                if (flag) text += lines[i].easy ? "1," : "0,";
                text += Cards(lines[i].cards);
            }
            if (!WriteText(
                    levels / ("solitaire_" + std::string(name) + "_data_" + std::to_string(f + 1) + ".csv"),
                    text, why))
                return false;
        }
        // The line number counts from 0 through the whole list and doesn't restart with each
        // chunk.
        for (std::size_t i = 0; i < lines.size(); ++i) add_manifest(name, i, lines[i]);
        return true;
    };
    if (!list(out.normal, "normal", true) || !list(out.three, "three", false) ||
        !list(out.daily, "daily", false))
        return false;
    // One JSON array per deal, in files numbered from 1; the manifest uses the same number.
    auto first = [&](const std::vector<Line>& lines, const char* folder) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!WriteText(levels / folder / (std::to_string(i + 1) + ".json"),
                           "[" + Cards(lines[i].cards) + "]", why))
                return false;
            add_manifest(folder, i + 1, lines[i]);
        }
        return true;
    };
    // Daily line 0 is proven in draw three too.
    for (const Line& l : out.daily_three_proof) add_manifest("daily_three", 0, l);
    if (!first(out.normal_first, "normal_hand_mode") || !first(out.three_first, "three_hand_mode"))
        return false;
    // Written last, so a failure above returns before the manifest is touched.
    return WriteText(root / "tools/deals/manifest.csv", manifest, why);
}

}  // namespace dealgen
