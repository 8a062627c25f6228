#pragma once
// For the rules-core benchmarks: a deal started and in play (aborting when the description
// is refused, which would make every figure meaningless), and the mid-game fixture the tests
// share.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "board/core/Game.hpp"
#include "board/core/SeededRandom.hpp"

namespace corebench {

inline board::Game StartOrDie(const board::SolitaireStart& s) {
    board::SeededRandom random(1);
    auto g = board::Game::Start(s, {}, random);
    if (!g) std::abort();
    g->StartPlaying();
    return std::move(*g);
}

inline std::optional<board::SolitaireStart> MidGame() {
    std::ifstream in(std::filesystem::path(MX_SOURCE_DIR) / "tests/board/core/fixtures/midgame.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return board::SolitaireStart::FromJson(ss.str());
}

}  // namespace corebench
