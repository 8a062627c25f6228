// board-sandbox: a seeded deal on the play screen, in a window, playable to the win with
// the mouse, its bar and pause dialog as in the game (the pause dialog's replay restarts
// the deal in place).
//   board-sandbox [--seed N] [--three] [--left] [--snapshot FILE] [--data-dir DIR]
//                 [--window WxH] [--headless --seconds S]
// The deal is the deck 1..52 shuffled by the seed (a random one, printed, when none is
// given), or the saved description in FILE (to try a board near its end); --left plays
// the left-handed layout (the default is the right-handed one). A quit signal ends the run
// as a closed window does, and the temporary data folder goes with it. --robot lets the
// robot play the deal, to watch.
//
// The robot over many deals, headless:
//   board-sandbox --headless --robot --deals N --seed S [--three|--both] [--time-scale K]
//                 [--no-fast]
// plays seeds S..S+N-1 (draw one, draw three with --three, each seed in both with --both),
// every deal on a new play screen with a new player's settings (fast mode off with
// --no-fast) at engine time scale K. It prints a line per deal and a summary, and ends
// with 1 when the board refused a robot move, a deal hit the move cap or stalled, or a
// deal went otherwise than the rules core's own robot play of it.

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <regex>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "board/core/DealReplay.hpp"
#include "board/view/RobotPlayer.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/PlayScene.hpp"

namespace {

std::vector<int> Deck(std::uint64_t seed) {
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 1);
    mx::Random::Seed(seed);
    mx::Random::Shuffle(deck.begin(), deck.end());
    return deck;
}

// A new play screen dealing `start` as the game starts one, or null (with a message).
SolitaireBoard* NewBoard(const SolitaireStart& start) {
    auto* scene = MySceneManager::GetDefault()->Navigation<PlayScene>("play_scene.prefab");
    SolitaireBoard* board = scene ? scene->GetBoard() : nullptr;
    if (!board) {
        std::fprintf(stderr, "board-sandbox: no play screen (is the data folder built?)\n");
        return nullptr;
    }
    scene->StartPlay(start, {}, [](SolitaireBoard*, const SolitaireResult&) {});
    return board;
}

// How the robot's deal ended, in the words the core's play uses.
std::string_view EndName(board::DealReplay::RobotEnd e) {
    switch (e) {
        case board::DealReplay::RobotEnd::Won:
            return "won";
        case board::DealReplay::RobotEnd::Lost:
            return "lost at a recycle";
        case board::DealReplay::RobotEnd::Idle:
            return "idle";
        case board::DealReplay::RobotEnd::Capped:
            return "capped";
    }
    return "?";
}

struct BatchOptions {
    std::uint64_t seed = 1;
    int deals = 1;
    bool three = false, both = false, no_fast = false;
    double time_scale = 1;
};

// Polls in a row with nothing to move before a deal counts as idle: nothing on the board
// can change any more without a player.
constexpr int kIdlePolls = 3;
// Game time a deal may take at most, a bound over the robot's own (60 s to start, 1000
// moves of half a second, and the win's collection).
constexpr double kDealBound = 900;

int RunBatch(mx::App& app, const BatchOptions& o) {
    mx::Time::SetTimeScale(o.time_scale);
    int won = 0, lost = 0, idle = 0, capped = 0, stalled = 0, differ = 0, moves = 0, refused = 0;
    std::vector<bool> modes;
    if (o.both || !o.three) modes.push_back(false);
    if (o.both || o.three) modes.push_back(true);
    int played = 0;
    for (int i = 0; i < o.deals; ++i) {
        const std::uint64_t seed = o.seed + static_cast<std::uint64_t>(i);
        for (bool three : modes) {
            const std::vector<int> deck = Deck(seed);
            // A new player's settings for every deal.
            GameData::LoadGameData(GameData::LoadString(""));
            GameData::Get().three_hand_mode_setting = three;
            if (o.no_fast) GameData::Get().fast_mode_setting = false;
            std::vector<int> cards = deck;
            auto start = SolitaireStart::FromList(cards, three);
            SolitaireBoard* board = start ? NewBoard(*start) : nullptr;
            if (!board) return 1;
            auto* robot = board->node()->AddComponent<RobotPlayer>();
            mx::Weak<RobotPlayer> weak(robot);
            bool done = false;
            RobotPlayer::Report report;
            robot->on_finished = [&done, &report](const RobotPlayer::Report& r) {
                done = true;
                report = r;
            };
            board::DealReplay::RobotEnd end = board::DealReplay::RobotEnd::Idle;
            const double began = mx::Time::GameTime();
            bool stuck = false;
            while (!done) {
                app.Step(1);
                RobotPlayer* r = weak.Get();
                if (!done && r && r->report().idle >= kIdlePolls) {
                    report = r->report();
                    mx::RemoveComponent<RobotPlayer>(board->node());
                    break;
                }
                if (!done && (!r || mx::Time::GameTime() - began > kDealBound)) {
                    stuck = true;
                    break;
                }
            }
            if (done) {
                switch (report.outcome) {
                    case RobotPlayer::Outcome::Won:
                        end = board::DealReplay::RobotEnd::Won;
                        break;
                    case RobotPlayer::Outcome::Lost:
                        end = board::DealReplay::RobotEnd::Lost;
                        break;
                    case RobotPlayer::Outcome::Capped:
                        end = board::DealReplay::RobotEnd::Capped;
                        break;
                    default:
                        stuck = true;
                        break;
                }
            }
            const auto core = board::DealReplay::PlayAsRobot(deck, three, GameData::Get().fast_mode_setting,
                                                             RobotPlayer::kMaxMoves);
            const bool same = !stuck && core.end == end && core.moves == report.moves;
            std::printf("seed %llu draw %s: %s, %d moves, %d refused; core: %s, %d moves%s\n",
                        static_cast<unsigned long long>(seed), three ? "three" : "one",
                        stuck ? "stalled" : std::string(EndName(end)).c_str(), report.moves, report.refused,
                        std::string(EndName(core.end)).c_str(), core.moves, same ? "" : "  << DIFFERS");
            std::fflush(stdout);
            ++played;
            moves += report.moves;
            refused += report.refused;
            if (!same) ++differ;
            if (stuck) {
                ++stalled;
                continue;
            }
            switch (end) {
                case board::DealReplay::RobotEnd::Won:
                    ++won;
                    break;
                case board::DealReplay::RobotEnd::Lost:
                    ++lost;
                    break;
                case board::DealReplay::RobotEnd::Idle:
                    ++idle;
                    break;
                case board::DealReplay::RobotEnd::Capped:
                    ++capped;
                    break;
            }
        }
    }
    std::printf("%d deals at time scale %g: %d won, %d lost at a recycle, %d idle, %d capped, %d stalled; "
                "%d moves, %d refused, %d unlike the core\n",
                played, o.time_scale, won, lost, idle, capped, stalled, moves, refused, differ);
    return refused || capped || stalled || differ ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"A seeded deal on the board, to play by hand or let the robot play"};
    std::uint64_t seed = 0;
    bool three = false, left = false, headless = false, robot = false;
    BatchOptions batch;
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
    cli.add_flag("--robot", robot, "The robot plays");
    auto* deals_option = cli.add_option("--deals", batch.deals, "With --headless --robot: play N seeds in a row")
                             ->check(CLI::Range(1, 100000));
    auto* both_option = cli.add_flag("--both", batch.both, "With --deals: each seed in draw one and draw three");
    cli.add_option("--time-scale", batch.time_scale, "With --deals: the engine's time scale")
        ->check(CLI::Range(0.01, 1000.0));
    cli.add_flag("--no-fast", batch.no_fast, "With --deals: fast mode off");
    both_option->needs(deals_option);
    CLI11_PARSE(cli, argc, argv);
    const bool batch_run = deals_option->count() > 0;
    if (batch_run && !(headless && robot && snapshot.empty())) {
        std::fprintf(stderr, "board-sandbox: --deals runs with --headless --robot, on shuffled decks\n");
        return 2;
    }
    if (headless && seconds <= 0 && !batch_run) {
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
        if (batch_run) {
            batch.seed = seed;
            batch.three = three;
            code = RunBatch(app, batch);
            app.Shutdown();
            if (temp_dir) std::filesystem::remove_all(dir);
            return code;
        }

        GameData::Get().right_hand_mode_setting = !left;
        GameData::Get().fast_mode_setting = false;
        std::vector<int> deck = Deck(seed);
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
            if (robot) board->node()->AddComponent<RobotPlayer>();
            code = app.Run(std::nullopt, seconds > 0 ? std::optional<double>(seconds) : std::nullopt);
        }
        app.Shutdown();
    }
    if (temp_dir) std::filesystem::remove_all(dir);
    return code;
}
