// Deal list lines and first-deal documents: what is accepted is 52 distinct cards.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.hpp"
#include "board/core/CoreLog.hpp"
#include "board/core/DealLines.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Refused lines may be logged, and over many inputs that would flood the output, so the sink
    // drops them.
    board::SetLogSink([](board::LogLevel, std::string_view) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Both line formats read the same bytes. A normal line carries two characters before its
    // cards, which are cut off below before parsing.
    for (bool normal : {true, false}) {
        std::vector<std::string> out;
        board::DealLines::Append(text, "fuzz.csv", normal, out);
        for (const std::string& line : out) {
            auto cards = board::DealLines::ParseCards(normal ? std::string_view(line).substr(2) : line);
            // Check aborts on failure, so the two lines below can read the cards without testing
            // again.
            fuzz::Check(cards.has_value(), "an accepted line does not parse again");
            fuzz::Check(cards->size() == 52, "an accepted line is not 52 cards");
            // A set drops repeats, so 52 cards with one doubled would leave 51.
            fuzz::Check(std::set<int>(cards->begin(), cards->end()).size() == 52, "an accepted line repeats a card");
        }
    }
    if (auto deal = board::DealLines::ParseFirstDeal(text, "fuzz.json"))
        fuzz::Check(std::set<int>(deal->begin(), deal->end()).size() == 52, "a first deal repeats a card");
    return 0;
}
