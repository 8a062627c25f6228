#pragma once
// This frame's input: fingers (the mouse is finger 0; touch fingers take the lowest free
// id) and the back key (Escape). Positions are in reference units of the 1080x1920
// canvas, origin at the bottom-left, y up. Events, real or scripted, queue up and are
// applied at the start of a frame, at most one button change (a press or release of any
// finger, or back) per frame, so a press and release queued together make a tap over two
// frames. With multi-touch off, a finger that goes down while another is held is left out
// until it lifts, so one finger counts at a time. Text typed into a focused field comes
// as text events (typed text, the composition of an input method, Backspace, Enter,
// pasted text), all of a frame's at once. Main thread only.

#include <deque>
#include <string>
#include <vector>

#include "engine/Math.hpp"

namespace mx {

enum class TouchPhase { Began, Moved, Stationary };

// One finger that is down now.
struct Touch {
    int finger_id = 0;
    Vec2 position;
    Vec2 delta;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// One text event of this frame. Composition: the input method's text not yet committed
// (empty when it ends), with its cursor in code points.
struct TextEvent {
    enum class Kind { Text, Composition, Backspace, Enter, Paste };
    Kind kind = Kind::Text;
    std::string text;  // UTF-8 as it came (may be invalid)
    int cursor = 0;
};

class Input {
public:
    static constexpr int kMouseFinger = 0;

    // Finger 0 (the mouse, or the first finger on a touch screen).
    static bool PointerDown();  // went down this frame
    static bool PointerHeld();  // down now
    static bool PointerUp();    // went up this frame
    static Vec2 PointerPosition();
    static bool BackPressed();  // the back key went down this frame
    // The press of this frame taken (a system dialog over the game answers it): true once,
    // and BackPressed() reads false for the rest of the frame.
    static bool TakeBack();

    // This frame's text events, in the order they came.
    static const std::vector<TextEvent>& TextEvents();
    // A field wants typed text (the window starts the input method over that rect, in
    // reference units); StopTextInput when no field has the focus any more.
    static void StartTextInput(Vec2 rect_min, Vec2 rect_max);
    static void StopTextInput();
    static bool TextInputActive();
    static void TextInputRect(Vec2& rect_min, Vec2& rect_max);

    // Every finger that is down now, in the order they went down; a finger lifted this
    // frame is no longer listed.
    static const std::vector<Touch>& Touches();
    static bool FingerDown(int finger);
    static bool FingerHeld(int finger);
    static bool FingerUp(int finger);
    // Last known place, also in the frame the finger went up.
    static Vec2 FingerPosition(int finger);

    // The one instance, for scripting (App::Input() returns it).
    static Input& Instance();

    // Queued for the next frames (tests, headless runs, and the window backend).
    void Press(Vec2 position) { Press(kMouseFinger, position); }
    void MoveTo(Vec2 position) { MoveTo(kMouseFinger, position); }
    void Release() { Release(kMouseFinger); }
    void Release(Vec2 position) { Release(kMouseFinger, position); }
    void Press(int finger, Vec2 position);
    void MoveTo(int finger, Vec2 position);
    void Release(int finger);
    void Release(int finger, Vec2 position);
    void PressBack();
    void TypeText(std::string utf8) { text_queue_.push_back({TextEvent::Kind::Text, std::move(utf8), 0}); }
    void Compose(std::string utf8, int cursor) {
        text_queue_.push_back({TextEvent::Kind::Composition, std::move(utf8), cursor});
    }
    void PressBackspace() { text_queue_.push_back({TextEvent::Kind::Backspace, {}, 0}); }
    void PressEnter() { text_queue_.push_back({TextEvent::Kind::Enter, {}, 0}); }
    void Paste(std::string utf8) { text_queue_.push_back({TextEvent::Kind::Paste, std::move(utf8), 0}); }
    bool HasQueued() const { return !queue_.empty() || !text_queue_.empty(); }

    // On by default (and after Reset). Turning it off leaves fingers already down alone.
    void SetMultiTouchEnabled(bool enabled) { multi_touch_ = enabled; }
    bool MultiTouchEnabled() const { return multi_touch_; }

    // The app's input phase: clears the per-frame flags and applies queued events.
    void BeginFrame();
    // Forgets everything (a new app in the same process).
    void Reset();

private:
    enum class Kind { Press, Move, Release, Back };
    struct Event {
        Kind kind;
        int finger;
        Vec2 position;
        bool has_position;
    };
    struct Finger {
        int id = 0;
        Vec2 position;
        Vec2 frame_start;  // position at the start of this frame, for the delta
        bool held = false, down = false, up = false;
    };
    Finger* FindFinger(int id);
    // A press of a second finger while multi-touch is off, or a later event of such a finger.
    bool LeaveOut(const Event& e);
    const Finger* FindFinger(int id) const;

    std::deque<Event> queue_;
    std::vector<TextEvent> text_queue_;
    std::vector<TextEvent> text_events_;
    bool text_input_ = false;
    Vec2 text_rect_min_, text_rect_max_;
    std::vector<Finger> fingers_;  // held ones and those lifted this frame, in press order
    std::vector<Touch> touches_;
    std::vector<int> left_out_;  // fingers pressed while another was held, multi-touch off
    bool back_ = false;
    bool multi_touch_ = true;
};

}  // namespace mx
