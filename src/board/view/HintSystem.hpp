#pragma once
// The hint sequence on the board's node: every move the core's search finds, shown one
// after the other as ghost cards gliding to their target under an "n of total" banner;
// with no move, the draw hint, the empty stock's blink, or the lost deal. The list and
// its total are taken once when a sequence starts, and any change of the core's piles
// ends the sequence, as a tap on the stop button does. Seconds of game time; board-local
// reference pixels. Main thread only.

#include <optional>
#include <string_view>
#include <vector>

#include "board/core/Piles.hpp"
#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class DefaultStack;
class NormalPoker;
class SolitaireBoard;

namespace mx {
class Button;
class Node;
}  // namespace mx

class HintSystem : public mx::Component {
public:
    static constexpr std::string_view string_hint_game_object = "hint_clone_object";
    static constexpr std::string_view kGlowTemplate = "normal_poker_hint.prefab";
    static constexpr std::string_view kBackgroundPath = "hint_background_ui";
    static constexpr std::string_view kLabelPath = "hint_background_ui/label";
    // The board's first child, so it lies under the piles: a card tapped during a hint is
    // played (its handler ends the hint), a tap elsewhere on the board only ends it.
    static constexpr std::string_view kStopButtonPath = "stop_hint_button";
    static constexpr std::string_view kHintButtonPath = "layout_buttons/btn_hint";
    // Doubles, as the waits take them: a float 0.15 is a little more and costs a frame.
    static constexpr double kLiftSeconds = 0.15;
    static constexpr double kGlideSeconds = 0.6;
    static constexpr double kFadeSeconds = 0.2;
    static constexpr float kGhostAlpha = 0.2f;
    static constexpr double kBlinkHalfSeconds = 0.5;
    static constexpr int kBlinks = 3;

    bool hint_running = false;
    mx::Node* hint_background = nullptr;
    mx::Button* stop_hint_button = nullptr;

    void Awake() override;
    void Update() override;

    // Starts a sequence unless one is showing (a second press does nothing).
    void StartHint(SolitaireBoard* board);
    // Ends a sequence: banner and button hidden, the ghost destroyed.
    void StopHint();
    // The hint button of the play screen: with every input lock free, sound "hint" and
    // StartHint.
    void PressHint(SolitaireBoard* board);
    static int HintNumbers(const SolitaireBoard* board);

    void StartHintBackground();
    void StopHintBackground();
    void UpdateMoveLabel(int current, int total);
    void UpdateDrawLabel();
    // One move's ghost: lift, glide to where the cards would land, fade, gone; one frame
    // plus 1.1 s.
    mx::Routine HintPoker(SolitaireBoard* board, std::vector<NormalPoker*> cards, DefaultStack* target);
    // Every graphic below ignores touches.
    static void DestroyRaycast(mx::Node* scene_object);

private:
    mx::Routine StartHintRunning(mx::Weak<SolitaireBoard> board);
    mx::Routine BlinkStock(mx::Weak<SolitaireBoard> board);
    void DestroyGhost();
    void SetBannerText(std::string_view text);

    // The piles the running sequence was computed on.
    std::optional<board::Piles> shown_piles_;
    mx::Weak<SolitaireBoard> board_;
};
