// A deal description with its undo history: no accepted input leaves an invalid pile,
// after any number of undos.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.hpp"
#include "board/core/CoreLog.hpp"
#include "board/core/Game.hpp"
#include "board/core/IRandom.hpp"
#include "board/core/SolitaireStart.hpp"

namespace {

// A counter in place of chance, so the same input deals the same game and a failure can be
// repeated. A fresh Range(3, 6) gives 3, 4, 5, then 3 again: hi is left out. An empty range
// returns lo, which also keeps the modulo from dividing by zero.
class Fixed final : public board::IRandom {
public:
    int Range(int lo, int hi) override { return hi <= lo ? lo : lo + (next_++ % (hi - lo)); }

private:
    int next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    board::SetLogSink([](board::LogLevel, std::string_view) {});
    auto start = SolitaireStart::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!start) return 0;
    Fixed random;
    board::StartInputs inputs;
    // A constant time keeps the real clock out of the result.
    inputs.now_ticks = [] { return std::int64_t{638'000'000'000'000'000}; };
    auto game = board::Game::Start(*start, inputs, random);
    if (!game) return 0;
    game->StartPlaying();
    if (std::string bad = game->CheckInvariant(); !bad.empty()) fuzz::Fail("the start: " + bad);
    // The bound ends the run even if the buffer never empties. Checking after each undo stops at
    // the first one that breaks a pile.
    for (int undo = 0; undo < 4096 && game->step_buffer_system().HasBuffer(); ++undo) {
        game->PauseTiming();
        game->tick(1.0);  // let the move locks run out
        game->apply(board::Move::Undo());
        if (std::string bad = game->CheckInvariant(); !bad.empty()) fuzz::Fail("after an undo: " + bad);
    }
    return 0;
}
