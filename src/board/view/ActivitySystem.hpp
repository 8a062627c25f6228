#pragma once
// One token box of the board ("puzzle_box" or "battle_pass"): a token that lands on a
// foundation with its card flies into the box's "icon", and the box slides out until the
// last flight into it has ended. The core counts the token when its card lands; the box's
// "label" ("x{0}") follows the flights. The component sits on the box's rectangle; times
// are seconds of game time, the box's slide positions anchored x in reference pixels.

#include <string_view>
#include <vector>

#include "board/core/ActivityBox.hpp"
#include "board/core/Effects.hpp"
#include "engine/Component.hpp"
#include "engine/Weak.hpp"

namespace board {
class Game;
}
namespace mx {
class Node;
}

class ActivitySystem : public mx::Component {
public:
    static constexpr std::string_view kPuzzleBox = "puzzle_box";
    static constexpr std::string_view kBattlePassBox = "battle_pass";
    static constexpr float kOutX = 20;        // the box while tokens fly in
    static constexpr float kNudgeX = 0;       // the step before it leaves
    static constexpr float kAwayX = 210;      // the box at rest
    static constexpr float kCurveLift = 250;  // the bow of the flight, reference pixels
    static constexpr float kFlightStart = 0.2f;
    static constexpr float kFlightSeconds = 0.8f;
    static constexpr float kHoldSeconds = 0.5f;

    board::TokenKind kind = board::TokenKind::Puzzle;  // from the node's name
    board::ActivityBox box;                            // flights under way, the label's count

    // Deal start: the kind from the box's name, the label's count from the core; flights of
    // an earlier deal end (their tokens hidden) and the box rests away.
    void Bind(const board::Game& game);
    // The token sets off from where it is (re-parented under `board`, world position kept);
    // nothing when it is null.
    void CollectPoker(mx::Node* token, mx::Node* board);
    // The count the label has reached.
    int RewardNumber() const { return box.label_number; }
    bool Running() const { return box.reward_running > 0; }
    // A replayed deal: count 0 (the label shows it at the next flight).
    void Replay() { box.Replay(); }

    // The box of `kind` below the board, or null.
    static ActivitySystem* Find(mx::Node* board, board::TokenKind kind);
    // Routes a card's token to its box (the hand-over of NormalPoker::CollectPoker). False
    // when the board has no such box.
    static bool HandOver(mx::Node* board, mx::Node* token, board::TokenKind kind);

private:
    std::vector<mx::Weak<mx::Node>> flying_;  // tokens sent off, for a new deal to clear
    mx::Routine Flight(mx::Node* token, mx::Node* board);
    void SetLabel(int count);
};
