#pragma once
// The one-button tutorial many features introduce themselves with: the screen darkened
// but for a hole over the button, a pulsing arrow, an optional bubble; it ends when the
// button is tapped (any button of the screen in the reminder form), or when the button or
// the mask goes. While one runs the back key is ignored and a scroll list holding the
// button stays still. Each end runs once: scrolling back, the back key freed, the mask
// gone, finish_action. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"

class BackgroundCanvas;
class BaseScene;
namespace mx {
class Button;
class Component;
class Node;
}  // namespace mx

struct TutorialInfo {
    mx::Button* tutorial_button = nullptr;
    std::string string_message_label;  // empty: no bubble
    mx::Vec3 dialog_position{0, 0, 0};
    std::string string_tutorial_prefab;  // empty: "tutorial_rectangle_mask_ui.prefab"
    float tutorial_arrow_angle = 30;
    mx::Vec3 tutorial_arrow_position{95, -220, 0};
    std::function<void()> finish_action;
    bool tutorial_reminder = false;
};

class TutorialHelper {
public:
    static constexpr std::string_view kRectangleMask = "tutorial_rectangle_mask_ui.prefab";
    static constexpr std::string_view kCircleMask = "tutorial_circle_mask_ui.prefab";
    static constexpr std::string_view kDialog = "tutorial_dialog_ui.prefab";
    static constexpr std::string_view kArrow = "tutorial_arrow_ui.prefab";
    static constexpr std::string_view kCanvas = "tutorial_canvas";

    // True while any button tutorial runs.
    static inline bool tutorial = false;

    // No button, no screen above it or no mask template: nothing starts, an error line,
    // and finish_action runs at once.
    static void StartButtonTutorial(TutorialInfo tutorial_info);

    // The screen's overlay canvas of that name, made when missing, `layer` orders above
    // the screen's own canvas; null for no screen.
    static BackgroundCanvas* FindCanvas(BaseScene* baseScene, std::string_view plot_canvas, int layer);

    // Runs action at the end of every frame for as long as its host lives.
    static mx::Routine StartLoopFrame(std::function<void()> action);

    // Tutorials running now (for the shared flag).
    static int RunningCount() { return running_; }
    // None running (a new process, for tests).
    static void ResetForTests() {
        running_ = 0;
        tutorial = false;
    }

private:
    static inline int running_ = 0;
    friend struct TutorialRun;
};
