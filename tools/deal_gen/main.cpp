// deal_gen: regenerates the shipped deal lists, the first deals and the manifest
// from the master seed in the settings file, byte for byte.
//   deal_gen --settings tools/deal_gen/settings.json --root .
// Quotas and the seed may be overridden for small trial runs.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "DealGenerator.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Generates the shipped deal lists"};
    std::string settings_file = "tools/deal_gen/settings.json";
    std::string root = ".";
    dealgen::Settings st;
    // Optionals keep "not given" apart from a given value, so an explicit 0 still overrides the
    // settings file while an absent option leaves it alone.
    std::optional<std::uint64_t> seed;
    std::optional<int> threads, normal, easy, three, daily, first, pool;
    std::optional<long> budget;
    bool quiet = false;
    app.add_option("--settings", settings_file, "settings document");
    app.add_option("--root", root, "repository root to write into");
    app.add_option("--seed", seed, "master seed (overrides the settings)");
    app.add_option("--threads", threads, "worker threads, 1..8");
    app.add_option("--normal", normal);
    app.add_option("--easy", easy);
    app.add_option("--three", three);
    app.add_option("--daily", daily);
    app.add_option("--first", first);
    app.add_option("--first-pool", pool);
    app.add_option("--budget", budget, "solver nodes per deal");
    app.add_flag("--quiet", quiet);
    // On a parse error or --help this macro returns from main, so nothing below runs with
    // half-read options.
    CLI11_PARSE(app, argc, argv);

    std::string why;
    if (!dealgen::LoadSettings(settings_file, st, why)) {
        std::fprintf(stderr, "[deal_gen] %s\n", why.c_str());
        return 1;
    }
    // Applied after LoadSettings, so the command line wins over the document, which in turn wins
    // over the defaults in Settings.
    if (seed) st.master_seed = *seed;
    if (threads) st.threads = *threads;
    if (normal) st.normal = *normal;
    if (easy) st.easy = *easy;
    if (three) st.three = *three;
    if (daily) st.daily = *daily;
    if (first) st.first = *first;
    if (pool) st.first_pool = *pool;
    if (budget) st.node_budget = *budget;
    // Checks the merged values, so an override can clash with a value it did not touch: with easy
    // at 1000, passing --normal 500 alone stops here, and --easy has to be lowered with it. A
    // daily of 1096 leaves a remainder of 1 and is refused too.
    if (st.easy > st.normal || st.daily % 3 != 0) {
        std::fprintf(stderr, "[deal_gen] easy must not exceed normal, and daily must be a multiple of 3\n");
        return 1;
    }
    dealgen::Output out = dealgen::Generate(st, !quiet);
    if (!dealgen::Write(out, st, root, why)) {
        std::fprintf(stderr, "[deal_gen] %s\n", why.c_str());
        return 1;
    }
    return 0;
}
