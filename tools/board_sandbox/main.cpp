// board-sandbox: a seeded deal on the play screen, in a window, playable to the win with
// the mouse; "btn_undo" takes one step back.
//   board-sandbox --seed N [--three] [--left] [--snapshot FILE] [--data-dir DIR]
//                 [--headless --seconds S]
// The deal is the deck 1..52 shuffled by the seed, or the saved description in FILE (to
// try a board near its end); --left plays the left-handed layout (the default is the
// right-handed one).

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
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
#include "engine/ui/Button.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/PlayScene.hpp"

int main(int argc, char** argv) {
    CLI::App cli{"A seeded deal on the board, to play by hand"};
    std::uint64_t seed = 1;
    bool three = false, left = false, headless = false;
    double seconds = 0;
    std::string data_dir, snapshot;
    cli.add_option("--seed", seed, "Seed of the shuffled deck")->required();
    cli.add_option("--snapshot", snapshot, "Play this saved deal description instead")
        ->check(CLI::ExistingFile);
    cli.add_flag("--three", three, "Draw three cards per stock tap");
    cli.add_flag("--left", left, "Left-handed layout");
    cli.add_flag("--headless", headless, "No window (with --seconds: a smoke run)");
    cli.add_option("--seconds", seconds, "Quit after S seconds of game time")
        ->check(CLI::Range(0.0, 36000.0));
    cli.add_option("--data-dir", data_dir, "Scratch data folder (default: a temporary one)");
    CLI11_PARSE(cli, argc, argv);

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
            board->StartBoard(scene, *start, [](const SolitaireResult& r) {
                std::printf("result: %s, %d moves, %d s, score %d\n",
                            r.level_completed ? "won" : "no moves left", r.play_moves, r.play_second,
                            r.play_score);
                std::fflush(stdout);
            });
            if (mx::Node* n = board->node()->Find("layout_buttons/btn_undo"))
                if (auto* b = n->GetComponent<mx::Button>())
                    b->onClick.AddListener([board] { board->UndoPoker(); });
            code = app.Run(std::nullopt, seconds > 0 ? std::optional<double>(seconds) : std::nullopt);
        }
        app.Shutdown();
    }
    if (temp_dir) std::filesystem::remove_all(dir);
    return code;
}
