#pragma once
// Builds the shipped deal lists: draws seeded random deals, proves them with the
// solver, replays each proof through the rules, marks the easy ones by the robot's
// play, and writes the lists, the first deals and the manifest. The output depends
// only on the settings (master seed, budget, quotas), never on the thread count.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dealgen {

struct Settings {
    std::uint64_t master_seed = 0;
    long node_budget = 1'000'000;
    int threads = 8;
    int normal = 3000;  // draw-one lines, `easy` of them easy
    int easy = 1000;
    int three = 2000;
    int daily = 1095;       // a multiple of 3: three deals a day
    int first = 3;          // first deals per draw mode
    int first_pool = 4000;  // robot-played candidates the first deals are chosen from
    int chunk = 500;        // lines per file
    int batch = 32;         // candidates per worker between two acceptance rounds
};

// Reads a settings document; missing keys keep their defaults. False (and why) when
// the document is not readable.
bool LoadSettings(const std::filesystem::path& file, Settings& out, std::string& why);

// The seed of candidate `index` of stream `stream`, from the master seed.
std::uint64_t CandidateSeed(std::uint64_t master, int stream, std::uint64_t index);
// The deal of a seed: 1..52 shuffled by our own Fisher-Yates on mt19937_64.
std::vector<int> ShuffledDeal(std::uint64_t seed);

struct Line {
    std::vector<int> cards;
    std::uint64_t seed = 0;
    bool easy = false;
    long nodes = 0;
    int length = 0;
    int recycles = 0;
    std::string solution;
};

struct Output {
    std::vector<Line> normal, three, daily, normal_first, three_first;
    std::vector<Line> daily_three_proof;  // daily line 0 in draw three
};

// Fills every quota; progress goes to stderr with `verbose`.
Output Generate(const Settings& settings, bool verbose = false);

// Writes the lists under <root>/assets/bundles/local/local/levels/ and the manifest
// at <root>/tools/deals/manifest.csv.
bool Write(const Output& out, const Settings& settings, const std::filesystem::path& root, std::string& why);

}  // namespace dealgen
