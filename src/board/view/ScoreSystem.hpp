#pragma once
// The score's label on the board and the floating "+n" / "-n" labels over a card: the view
// of the core's board::ScoreSystem, whose name it shares. The core holds the score and applies each change 0.25 s after its move; this component only
// shows it: every change starts its own count-up routine (a tenth of the gap each 0.02 s,
// the last 10 one at a time; down one at a time), so changes close together move the label
// faster. Sits on the board's node; bound to one deal's core, which must outlive the
// binding. Positions are world positions; times seconds of game time.

#include <string>
#include <string_view>
#include <vector>

#include "board/core/Effects.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"

namespace board {
class Game;
}
namespace mx {
class Label;
class Node;
}  // namespace mx

class ScoreSystem : public mx::Component {
public:
    static constexpr std::string_view kRowPath = "default_layouts/mode_layouts/score_system";
    static constexpr std::string_view kLabelPath = "default_layouts/mode_layouts/score_system/score_label";
    static constexpr std::string_view kAddTemplate = "play_score_label_add.prefab";
    static constexpr std::string_view kSubTemplate = "play_score_label_sub.prefab";
    static constexpr double kStepSeconds = 0.02;
    static constexpr float kToastRise = 50;  // local units
    static constexpr float kToastRiseSeconds = 0.5f;
    static constexpr float kToastFadeSeconds = 0.2f;
    static constexpr int kToastOrder = 32767;
    // Labels that start this close in time and place (overlay units) would be drawn over
    // each other (the auto-finish sends cards up every 0.1 s or faster): one of the same
    // sign takes the newcomer's points, one of the other sign moves it up a row.
    static constexpr double kMergeSeconds = 0.1;
    static constexpr float kSamePlace = 60;
    static constexpr float kStaggerRow = 60;

    mx::Label* score_label = nullptr;
    int total_score = 0;    // where the label is heading (the core's score)
    int visable_score = 0;  // what the label shows now

    // Deal start: StartScore with the core's score; later frames follow the core (a change
    // not played as an effect, such as the win bonus, still counts up, without a toast).
    void Bind(const board::Game& game);
    void Unbind() { game_ = nullptr; }
    // Finds the label; both values = total; label "{0}"; the row shown by
    // GameData.score_mode_setting as it is now.
    void StartScore(int total);
    // Shows or hides the score row; the score is kept either way.
    void UpdateState(bool visable);
    // The label heads for `total`: one more step routine.
    void ShowScore(int total);
    // ScoreApplied: a floating label at `card` (when the effect names a card and the node
    // is given; merged with or stacked above one just started there), then
    // ShowScore(effect.total). Other effects are ignored.
    void Play(const board::Effect& effect, mx::Node* card = nullptr);
    int TotalScore() const { return total_score; }
    // Label "0"; both values 0; running steps end.
    void Replay();

    // The floating label: "+..." takes the green template, anything else the red one, under
    // the top overlay (order 32767) at `world` (local z 0); rises 50 in 0.5 s, fades in
    // 0.2 s and is destroyed. Null (with a warning) when the template is missing.
    static mx::Node* showAsToast(const std::string& string_message_label, mx::Vec3 world);

    void LateUpdate() override;

private:
    void FindLabel();
    void SetLabel(int value);
    mx::Routine LabelSteps();
    void FloatLabel(int points, mx::Vec3 world);
    // The label placed, not yet moving; Rise: its rise and fade from where it stands, then its end.
    static mx::Node* MakeToast(const std::string& string_message_label, mx::Vec3 world);
    static void Rise(mx::Node* toast);
    const board::Game* game_ = nullptr;

    struct Floating {
        mx::Weak<mx::Node> toast;
        double started = 0;
        mx::Vec2 at;  // where it started, in the overlay's space
        int points = 0;
    };
    std::vector<Floating> floating_;  // the labels of the last kMergeSeconds
};
