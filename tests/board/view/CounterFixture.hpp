/*
 * Lets the score, clock, move and token views run against a real core deal without the rest of the
 * board. A deal is stored in the fixture and bound to the counters before the driver gets its
 * address. From then on every frame's tick yields effects that the driver records and passes to
 * the counters on its own node. A test that applies a move itself has to forward the returned
 * effects, since the tick does not carry them. The sound and video hooks are static, so teardown
 * clears them for the next test.
 */
#pragma once
// A small board for the counter views: the label rows, the two token boxes and the fish
// below one node carrying the counter components, and a driver that ticks a core deal
// every frame and passes its effects on, as the board does.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/core/CoreTestSupport.hpp"
#include "board/core/Game.hpp"
#include "board/view/ActivitySystem.hpp"
#include "board/view/CollectSounds.hpp"
#include "board/view/MovesSystem.hpp"
#include "board/view/ScoreSystem.hpp"
#include "board/view/TimingSystem.hpp"
#include "engine/Component.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiComponents.hpp"
#include "support/AppHarness.hpp"

namespace countertest {

inline mx::Label* MakeLabel(mx::Node* parent, const std::string& name) {
    return mx::Node::Create(name, parent)->AddComponent<mx::Label>();
}

// Ticks the bound deal each frame and hands every effect to the counters.
class CoreDriver : public mx::Component {
public:
    board::Game* game = nullptr;
    std::vector<board::Effect> seen;

    void Update() override {
        // Frames may run before any deal exists: tests that drive the score view directly never
        // set a game.
        if (!game) return;
        board::Effects fx = game->tick(mx::Time::DeltaTime());
        Forward(fx);
    }
    void Forward(const board::Effects& fx) {
        for (const board::Effect& e : fx) {
            seen.push_back(e);
            // The lookups are on the driver's own node, so a counter missing there is skipped. The
            // token boxes sit on child nodes and get nothing from here.
            if (auto* t = GetComponent<TimingSystem>()) t->Play(e);
            if (auto* s = GetComponent<ScoreSystem>()) s->Play(e);
            if (auto* m = GetComponent<MovesSystem>()) m->Play(e);
            CollectSounds::Play(e);
        }
    }
};

class CounterBoard : public ::testing::Test {
protected:
    CounterBoard() {
        mx::RegisterUiComponents();  // the floating labels' templates name Label
        board = mx::Node::Create("solitaire_board");
        board->size = {1080, 1920};
        mx::Node* modes = mx::Node::Create("mode_layouts", mx::Node::Create("default_layouts", board));
        moves_label = MakeLabel(mx::Node::Create("moves_system", modes), "moves_label");
        timing_label = MakeLabel(mx::Node::Create("timing_system", modes), "timing_label");
        score_label = MakeLabel(mx::Node::Create("score_system", modes), "score_label");
        for (const char* name : {"puzzle_box", "battle_pass"}) {
            mx::Node* box = mx::Node::Create(name, board);
            box->position = {0, name[0] == 'p' ? 600.f : 450.f, 0};
            mx::Node::Create("icon", box);
            MakeLabel(box, "label");
            // Only x changes; y keeps the value that came from the box's position, so the two
            // boxes stay at different heights.
            box->SetAnchoredPosition({ActivitySystem::kAwayX, box->AnchoredPosition().y});
            (name[0] == 'p' ? puzzle : battle) = box->AddComponent<ActivitySystem>();
        }
        fish = mx::Node::Create("swimming_fish", board);
        fish->size = {200, 120};
        fish_button = fish->AddComponent<mx::Button>();
        moves = board->AddComponent<MovesSystem>();
        timing = board->AddComponent<TimingSystem>();
        score = board->AddComponent<ScoreSystem>();
        driver = board->AddComponent<CoreDriver>();
        CollectSounds::sink = [this](const std::string& key) { sounds.push_back(key); };
    }
    ~CounterBoard() override {
        // The sink captures this fixture, so leaving it set would let a later sound write into a
        // destroyed vector.
        CollectSounds::sink = nullptr;
        TimingSystem::show_reward_video = nullptr;
    }

    // Starts a deal on the core and binds every counter to it.
    void Deal(const board::SolitaireStart& start, int wins = 0, std::uint64_t seed = 1) {
        game.emplace(board::coretest::StartGame(start, wins, seed));
        moves->Bind(*game);
        timing->Bind(*game);
        score->Bind(*game);
        puzzle->Bind(*game);
        battle->Bind(*game);
        driver->game = &*game;
    }

    std::vector<std::string> sounds;
    // A second deal in the same test destroys the first game and builds the new one in its place,
    // so every view has to be bound again.
    std::optional<board::Game> game;
    // Members are destroyed in reverse order, so the harness goes first, while the game and the
    // sound list still exist.
    AppHarness harness;
    mx::Node* board = nullptr;
    mx::Node* fish = nullptr;
    mx::Button* fish_button = nullptr;
    mx::Label* moves_label = nullptr;
    mx::Label* timing_label = nullptr;
    mx::Label* score_label = nullptr;
    MovesSystem* moves = nullptr;
    TimingSystem* timing = nullptr;
    ScoreSystem* score = nullptr;
    ActivitySystem* puzzle = nullptr;
    ActivitySystem* battle = nullptr;
    CoreDriver* driver = nullptr;
};

}  // namespace countertest
