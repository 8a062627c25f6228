#pragma once
// One card on the board: the component on the root of a "normal_poker.prefab" copy. It
// draws the card (back, face, event tokens), turns it about the vertical axis, moves it
// between slots and shakes it; it decides no rule (the board's core does). Positions are
// local to the card's pile in reference pixels; durations are seconds of game time.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/core/Card.hpp"
#include "board/core/Effects.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Node.hpp"

// How a card goes to a slot: at once, along a plain line, or along a gentle curve.
enum class PokerMotion : std::uint8_t { Snap, Straight, Curved };

class NormalPoker : public mx::Component {
public:
    static constexpr float kFlipDuration = 0.3f;
    static constexpr float kMoveDuration = 0.25f;
    static constexpr std::string_view kTemplate = "normal_poker.prefab";
    static constexpr std::string_view kMaterial = "assets/builds/common/materials/poker_shader.mat";
    static constexpr std::string_view kGrayMaterial = "assets/builds/common/materials/gray_material.mat";
    static constexpr std::string_view kPunchId = "punch_transform";

    // --- fields (the card's own names) ---
    std::vector<std::string> string_runnings;  // one token per flip under way
    mx::Node* rotate_transform = nullptr;
    mx::Node* punch_transform = nullptr;
    bool poker_opening = false;
    mx::Node* poker_background = nullptr;
    mx::Node* poker_front = nullptr;
    int poker_number = 0;
    mx::Vec3 start_local_position;
    bool collect_pokering = false;
    mx::Node* poker_puzzle = nullptr;
    mx::Node* poker_battle_pass = nullptr;
    mx::Vec3 poker_puzzle_pos{-33, -72, 0};
    mx::Vec3 poker_puzzle_rotate{0, 180, 0};
    mx::Vec3 poker_battle_pass_pos{-37, -70, 0};
    mx::Vec3 poker_battle_pass_rotate{0, 180, 0};

    // A copy of "normal_poker.prefab" under parent, built for the card (face down,
    // invisible). Null with an error line when the template is missing or unusable: the
    // board then refuses the deal.
    static NormalPoker* Create(mx::Node* parent, int current_number);
    // The same with the face from the given folder instead of the theme in play.
    static NormalPoker* Create(mx::Node* parent, std::string_view root_path, int current_number);

    // Builds the card on this node (see Create). False when the two rectangles are missing.
    bool StartPoker(int current_number);
    // Back and face (from root_path) only; transparency and face state untouched.
    bool StartPoker(std::string_view root_path, int current_number);
    // The back's image takes the theme's card back; shown exactly when face down.
    void StartPokerBackground();
    // The face made again from the theme (a missing template: an error line and a plain
    // face showing the card's number); shown exactly when face up.
    void StartPokerFront();
    void StartAlpha(float alpha);
    float Alpha() const;

    // At once: face up / face down, any flip under way dropped.
    void VisablePokerFront();
    void VisablePokerBackground();
    // Animated turns; nothing when the card already has that state. The state changes
    // at once, the look when the (last) turn ends.
    void OpenPokerFront(float duration = kFlipDuration);
    void OpenPokerBackground(float duration = kFlipDuration);
    // Either of the above by a core face state; `animated` false turns at once.
    void SetFace(bool up, bool animated = true, float duration = kFlipDuration);
    bool Available() const { return poker_opening; }
    // A flip is under way.
    bool Flipping() const { return !string_runnings.empty(); }
    // `normal_poker` may lie on this card in the tableau.
    bool LinkPoker(const NormalPoker& normal_poker) const;
    board::CardId Card() const { return static_cast<board::CardId>(poker_number); }

    void StartPosition(mx::Vec3 local_position) { start_local_position = local_position; }

    // --- tokens ---
    void StartPuzzle();
    void StartBattlePass();
    // Places the core's tokens (TokenKind bits) on the card, removing the others.
    void SetTokens(std::uint8_t token_bits);
    mx::Node* Token(board::TokenKind kind) const;
    // Once per card: each token goes to hand_over (which may re-parent and fly it).
    void CollectPoker(const std::function<void(mx::Node* token, board::TokenKind kind)>& hand_over);
    // Undoes CollectPoker: tokens shown again in place, collectable again.
    void StartReplay();

    // --- motion ---
    // To a local point of the card's parent; kills the move under way first. `done` runs
    // when the move ends (at once for Snap), never when it is killed.
    void MoveTo(mx::Vec3 local, PokerMotion motion, float duration = kMoveDuration,
                std::function<void()> done = {});
    bool Moving() const;
    // The arrival pulse: scale 1 -> 1.2 in 0.05 s and back in 0.05 s.
    void PunchScale();
    // The refusal shake of punch_transform (four 0.05 s punches, id "punch_transform").
    void Punch();
    // Stops the shake and puts punch_transform back at (0, 0, 0).
    void ResetPunch();
    // Drawn above the board at `order` for `seconds` (0: until ClearSortingOrder).
    void SetSortingOrder(int order, float seconds);
    void ClearSortingOrder();
    // Every tween of the card stopped (move, pulse, flips, shake): flip tokens cleared,
    // turned and shown by its face state, scale 1, shake reset.
    void KillTweens();
    // KillTweens, then at the slot.
    void KillAndSnap(mx::Vec3 local);

    void SetGray(bool gray);
    // The node pointer input is bound to (the card's root; its images take the hits).
    mx::Node* HitNode() const { return node(); }

private:
    void EnsureGroup();
    // Finds rotate_transform and punch_transform under the card; false (and an error line) without them.
    bool FindTransforms();
    // The card template with its NormalPoker, not yet started; null (and an error line) without it.
    static NormalPoker* InstantiateCard(mx::Node* parent);
    void ShowByState();
    void Flip(bool up, float duration);
    mx::Node* MakeToken(std::string_view name, mx::Vec3 pos, mx::Vec3 rotate);
};
