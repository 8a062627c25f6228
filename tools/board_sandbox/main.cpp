// board-sandbox: a seeded deal on the play screen, in a window, playable to the win with
// the mouse, its bar and pause dialog as in the game (the pause dialog's replay restarts
// the deal in place).
//   board-sandbox [--seed N] [--three] [--left] [--snapshot FILE] [--data-dir DIR]
//                 [--window WxH] [--headless --seconds S]
// The deal is the deck 1..52 shuffled by the seed (a random one, printed, when none is
// given), or the saved description in FILE (to try a board near its end); --left plays
// the left-handed layout (the default is the right-handed one). A quit signal ends the run
// as a closed window does, and the temporary data folder goes with it.

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <regex>
#include <sstream>
#include <vector>

#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/PlayScene.hpp"

int main(int argc, char** argv) {
    CLI::App cli{"A seeded deal on the board, to play by hand"};
    std::uint64_t seed = 0;
    bool three = false, left = false, headless = false;
    double seconds = 0;
    std::string data_dir, snapshot, window;
    auto* seed_option = cli.add_option("--seed", seed, "Seed of the shuffled deck (default: a random one)");
    cli.add_option("--window", window, "Window size in pixels, WxH (default 540x960)")
        ->check([](const std::string& v) {
            return std::regex_match(v, std::regex("[1-9][0-9]{1,4}x[1-9][0-9]{1,4}")) ? std::string()
                                                                                    : std::string("WxH, e.g. 540x960");
        });
    cli.add_option("--snapshot", snapshot, "Play this saved deal description instead")
        ->check(CLI::ExistingFile);
    cli.add_flag("--three", three, "Draw three cards per stock tap");
    cli.add_flag("--left", left, "Left-handed layout");
    cli.add_flag("--headless", headless, "No window (with --seconds: a smoke run)");
    cli.add_option("--seconds", seconds, "Quit after S seconds of game time")
        ->check(CLI::Range(0.0, 36000.0));
    cli.add_option("--data-dir", data_dir, "Scratch data folder (default: a temporary one)");
    CLI11_PARSE(cli, argc, argv);
    if (headless && seconds <= 0) {
        std::fprintf(stderr, "board-sandbox: --headless needs --seconds S (nobody can close a run without a window)\n");
        return 2;
    }
    if (seed_option->count() == 0) {
        seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
        std::printf("seed: %llu\n", static_cast<unsigned long long>(seed));
        std::fflush(stdout);
    }

    std::filesystem::path dir = data_dir;
    const bool temp_dir = dir.empty();
    if (temp_dir)
        dir = std::filesystem::temp_directory_path() / ("marivex-sandbox-" + std::to_string(::getpid()));

    int code = 0;
    {
        mx::AppOptions options;
        options.headless = headless;
        options.data_dir = dir;
        options.seed = seed;
        options.handle_signals = true;
        if (!window.empty()) {
            const auto x = window.find('x');
            options.window_width = std::stoi(window.substr(0, x));
            options.window_height = std::stoi(window.substr(x + 1));
        }
        mx::App app(options);
        if (!app.Start()) {
            std::fprintf(stderr, "board-sandbox: %s\n", app.LastError().c_str());
            return 1;
        }
        GameTypes::Register();
        mx::AssetBundles::LoadFolder(mx::ShippedData::Dir());

        GameData::Get().right_hand_mode_setting = !left;
        GameData::Get().fast_mode_setting = false;
        std::vector<int> deck(52);
        std::iota(deck.begin(), deck.end(), 1);
        mx::Random::Seed(seed);
        mx::Random::Shuffle(deck.begin(), deck.end());
        std::optional<SolitaireStart> start;
        if (snapshot.empty()) {
            start = SolitaireStart::FromList(deck, three);
        } else {
            std::ifstream in(snapshot);
            std::stringstream text;
            text << in.rdbuf();
            start = SolitaireStart::FromJson(text.str());
            if (start && three) start->three_hand_mode = true;
        }
        auto* scene = MySceneManager::GetDefault()->Navigation<PlayScene>("play_scene.prefab");
        SolitaireBoard* board = scene ? scene->GetBoard() : nullptr;
        if (!start) {
            std::fprintf(stderr, "board-sandbox: %s is not a deal description\n", snapshot.c_str());
            code = 1;
        } else if (!board) {
            std::fprintf(stderr, "board-sandbox: no play screen (is the data folder built?)\n");
            code = 1;
        } else {
            // Sounds need their table; a host component runs the loading routine.
            board->StartRoutine(MyAudioHelper::StartInitialized());
            scene->StartPlay(
                *start,
                [scene] {
                    if (SolitaireBoard* b = scene->GetBoard()) b->LevelReplay();
                },
                [](SolitaireBoard*, const SolitaireResult& r) {
                    std::printf("result: %s, %d moves, %d s, score %d\n",
                                r.level_completed ? "won" : "no moves left", r.play_moves, r.play_second,
                                r.play_score);
                    std::fflush(stdout);
                });
            code = app.Run(std::nullopt, seconds > 0 ? std::optional<double>(seconds) : std::nullopt);
        }
        app.Shutdown();
    }
    if (temp_dir) std::filesystem::remove_all(dir);
    return code;
}
