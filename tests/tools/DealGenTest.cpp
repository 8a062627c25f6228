// The deal generator and the shipped deal lists: a run is reproducible from its seed
// whatever the thread count, and every shipped deal keeps its format, comes once, and
// replays its recorded solution to a win through the rules.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DealGenerator.hpp"
#include "ToolTestSupport.hpp"
#include "board/core/DealLines.hpp"
#include "board/core/DealReplay.hpp"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps carriage returns, which the shipped lists are checked for. A file that cannot
// be opened gives an empty string and no error, so callers have to catch that case themselves, as
// List does with its empty check.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Empty pieces are kept: "a,b," gives "a", "b" and "", and an empty text gives one empty piece. N
// separators therefore make N + 1 pieces, and a closing newline would count as one more line.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find(sep, at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}

TEST(DealGen, SameSeedGivesTheSameFilesWhateverTheThreads) {
    dealgen::Settings st;
    st.master_seed = 77;
    st.node_budget = 1500;
    st.batch = 4;
    st.normal = 3;
    st.easy = 1;
    st.three = 2;
    st.daily = 3;
    st.first = 1;
    st.first_pool = 40;
    // Files of two lines cannot hold three normal deals, so a second normal file has to appear;
    // the check after the loop looks for it.
    st.chunk = 2;
    // The process id keeps two runs of the suite at the same time out of each other's folder.
    const fs::path base = fs::temp_directory_path() / ("deal_gen_test_" + std::to_string(::getpid()));
    std::map<std::string, std::string> runs[2];
    for (int i = 0; i < 2; ++i) {
        // The thread count is the one setting that differs between the two runs, so a difference
        // between the trees comes from the threading.
        st.threads = i == 0 ? 1 : 3;
        std::string why;
        ASSERT_TRUE(dealgen::Write(dealgen::Generate(st), st, base / std::to_string(i), why)) << why;
        runs[i] = tooltest::FileTree(base / std::to_string(i));
    }
    // Both trees are already in memory, so the folder can go before the comparison.
    fs::remove_all(base);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_TRUE(
        runs[0].count("assets/bundles/local/local/levels/solitaire_normal_data_2.csv"));  // cut in chunks
    EXPECT_TRUE(runs[0].count("assets/bundles/local/local/levels/normal_hand_mode/1.json"));
}

TEST(DealGen, ShuffleIsOurOwn) {
    // Fixed by our own Fisher-Yates: a change here changes every shipped list.
    std::vector<int> deal = dealgen::ShuffledDeal(dealgen::CandidateSeed(1, 0, 0));
    std::vector<int> sorted = deal;
    std::sort(sorted.begin(), sorted.end());
    // A match at every index proves that no card is missing or doubled: with two 7s and no 8,
    // sorted[7] would be 7 where 8 is expected.
    for (int i = 0; i < 52; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i + 1);
    EXPECT_NE(dealgen::CandidateSeed(1, 0, 0), dealgen::CandidateSeed(1, 1, 0));
    EXPECT_NE(dealgen::CandidateSeed(1, 0, 0), dealgen::CandidateSeed(1, 0, 1));
}

class ShippedDeals : public ::testing::Test {
protected:
    static const fs::path& Levels() {
        static const fs::path p = fs::path(MX_SOURCE_DIR) / "assets/bundles/local/local/levels";
        return p;
    }

    // The lines of list `name`, file after file, checking each file's form.
    static std::vector<std::string> List(const std::string& name, std::size_t files) {
        std::vector<std::string> lines;
        // Numbering starts at 1 and stops at the first gap, so n - 1 is the number of files found.
        // A lost file 3 of 6 gives 2, an extra seventh gives 7, and both fail the count.
        for (std::size_t n = 1;; ++n) {
            fs::path f = Levels() / ("solitaire_" + name + "_data_" + std::to_string(n) + ".csv");
            if (!fs::exists(f)) {
                EXPECT_EQ(n - 1, files) << name;
                break;
            }
            std::string text = ReadAll(f);
            EXPECT_EQ(text.find_first_of(" \r"), std::string::npos) << f;
            // A newline at the end would make Split return an extra empty line, which would then
            // be taken for a deal.
            EXPECT_FALSE(text.empty() || text.back() == '\n') << f;
            auto part = Split(text, '\n');
            // Only the last file may be short, and the totals in the test cover it: the daily list
            // is 500 + 500 + 95 = 1095.
            if (n < files) {
                EXPECT_EQ(part.size(), 500u) << f;
            }
            lines.insert(lines.end(), part.begin(), part.end());
        }
        return lines;
    }
};

// Gathers every shipped deal under a key of list name and position, then matches that map against
// the manifest in both directions: each row must name a known deal, and each deal must have a row
// whose solution wins.
TEST_F(ShippedDeals, FormatCountsNoRepeatsAndEveryProofReplays) {
    std::map<std::string, std::vector<std::string>> lists;
    lists["normal"] = List("normal", 6);
    lists["three"] = List("three", 4);
    lists["daily"] = List("daily", 3);
    ASSERT_EQ(lists["normal"].size(), 3000u);
    ASSERT_EQ(lists["three"].size(), 2000u);
    ASSERT_EQ(lists["daily"].size(), 1095u);

    // One set serves all the lists and the first deals, so a deal shared by two lists counts as a
    // repeat too.
    std::set<std::vector<int>> seen;
    // The position counts from 0 in the csv lists, but is the file number, 1 to 3, for the first
    // deals.
    std::map<std::pair<std::string, int>, std::vector<int>> deals;
    int easy = 0;
    for (auto& [name, lines] : lists) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string cards = lines[i];
            if (name == "normal") {
                ASSERT_TRUE(cards.rfind("0,", 0) == 0 || cards.rfind("1,", 0) == 0) << i;
                easy += cards[0] == '1';
                // The flag is cut off before parsing, so the same cards under flag 0 and flag 1
                // still show up as a repeat.
                cards = cards.substr(2);
            }
            auto parsed = board::DealLines::ParseCards(cards);
            ASSERT_TRUE(parsed) << name << " line " << i;
            EXPECT_TRUE(seen.insert(*parsed).second) << name << " line " << i << " repeats a deal";
            deals[{name, static_cast<int>(i)}] = *parsed;
        }
    }
    EXPECT_EQ(easy, 1000);
    for (const char* mode : {"normal_hand_mode", "three_hand_mode"})
        for (int n = 1; n <= 3; ++n) {
            fs::path f = Levels() / mode / (std::to_string(n) + ".json");
            auto parsed = board::DealLines::ParseFirstDeal(ReadAll(f), f.string());
            ASSERT_TRUE(parsed) << f;
            EXPECT_TRUE(seen.insert(*parsed).second) << f << " repeats a deal";
            deals[{mode, n}] = *parsed;
        }
    deals[{"daily_three", 0}] = deals[{"daily", 0}];

    std::string manifest = ReadAll(fs::path(MX_SOURCE_DIR) / "tools/deals/manifest.csv");
    auto rows = Split(manifest, '\n');
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "list,line,seed,easy,nodes,length,recycles,solution");
    // `failure` is filled by a worker thread and read by the test thread once the workers have
    // ended.
    struct Proof {
        std::pair<std::string, int> key;
        std::string easy, solution, failure;
    };
    std::vector<Proof> proofs;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        auto cells = Split(rows[r], ',');
        ASSERT_EQ(cells.size(), 8u) << "manifest row " << r;
        proofs.push_back({{cells[0], std::stoi(cells[1])}, cells[3], cells[7], ""});
        // Stopping at an unknown key here keeps `deals.at` from throwing inside a worker, where an
        // uncaught exception would end the whole program.
        ASSERT_TRUE(deals.count(proofs.back().key)) << "manifest row " << r;
    }
    // Replays are independent: spread them over a few threads to keep the suite quick.
    {
        // fetch_add hands each index to one worker, which writes to that Proof alone, and `deals`
        // is only read, so no lock is needed.
        std::atomic<std::size_t> next{0};
        // A jthread joins when destroyed, so the end of this block waits for all replays before
        // the results are read.
        std::vector<std::jthread> pool;
        for (int t = 0; t < 8; ++t)
            pool.emplace_back([&] {
                for (std::size_t i; (i = next.fetch_add(1)) < proofs.size();) {
                    Proof& p = proofs[i];
                    const auto& [list, line] = p.key;
                    bool three = list == "three" || list == "three_hand_mode" || list == "daily_three" ||
                                 (list == "daily" && line % 3 == 2);
                    auto outcome = board::DealReplay::Replay(deals.at(p.key), three, p.solution);
                    if (!outcome.won) p.failure = outcome.why;
                }
            });
    }
    std::set<std::pair<std::string, int>> proven;
    for (const Proof& p : proofs) {
        EXPECT_EQ(p.failure, "") << p.key.first << " " << p.key.second;
        if (p.key.first == "normal") {
            EXPECT_EQ(p.easy, lists["normal"][static_cast<std::size_t>(p.key.second)].substr(0, 1));
        }
        // A failed replay is entered too, so it is reported once and not again as a missing proof.
        proven.insert(p.key);
    }
    for (const auto& [key, cards] : deals)
        EXPECT_TRUE(proven.count(key)) << key.first << " " << key.second << " has no proof";
}

}  // namespace
