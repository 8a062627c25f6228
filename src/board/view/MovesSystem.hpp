#pragma once
// The move counter's label on the board: the view of the core's board::MovesSystem, whose
// name it shares; it shows the count the core keeps and counts nothing itself. The component sits on the board's node; its label is found
// below it. Bound to one deal's core, which must outlive the binding (Unbind or Bind
// again when the deal is replaced).

#include <string_view>

#include "board/core/Effects.hpp"
#include "engine/Component.hpp"

namespace board {
class Game;
}
namespace mx {
class Label;
}

class MovesSystem : public mx::Component {
public:
    static constexpr std::string_view kLabelPath = "default_layouts/mode_layouts/moves_system/moves_label";

    int play_moves = 0;                 // the count the label shows
    mx::Label* timing_label = nullptr;  // the count's label (the field keeps its given name)

    // Deal start: finds the label and shows the core's count; later frames follow the core.
    void Bind(const board::Game& game);
    void Unbind() { game_ = nullptr; }
    // Finds the label and shows `play_moves` as "{0}" (no core needed).
    void StartMoves(int moves);
    // The label shows this count.
    void ShowMoves(int moves);
    // Shows the core's count now.
    void Refresh(const board::Game& game);
    // LevelEasy sets GameData.level_easy; every other effect is ignored.
    void Play(const board::Effect& effect);
    int PlayMoves() const { return play_moves; }
    // Count 0, label "0".
    void Replay() { ShowMoves(0); }

    void LateUpdate() override;

private:
    void FindLabel();
    const board::Game* game_ = nullptr;
};
