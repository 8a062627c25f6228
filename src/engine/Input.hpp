#pragma once
// This frame's input: the mouse (or a finger) as one pointer, and the back key
// (Escape). Positions are in reference units of the 1080x1920 canvas, origin at the
// bottom-left, y up. Events, real or scripted, queue up and are applied at the start
// of a frame, at most one button change (press, release, back) per frame, so a
// press and release queued together make a tap over two frames. Main thread only.

#include <deque>

#include "engine/Math.hpp"

namespace mx {

class Input {
public:
    // Reads for components.
    static bool PointerDown();  // went down this frame
    static bool PointerHeld();  // down now
    static bool PointerUp();    // went up this frame
    static Vec2 PointerPosition();
    static bool BackPressed();  // the back key went down this frame

    // The one instance, for scripting (App::Input() returns it).
    static Input& Instance();

    // Queued for the next frames (tests, headless runs, and the window backend).
    void Press(Vec2 position);
    void MoveTo(Vec2 position);
    void Release();
    void Release(Vec2 position);
    void PressBack();
    bool HasQueued() const { return !queue_.empty(); }

    // The app's input phase: clears the per-frame flags and applies queued events.
    void BeginFrame();
    // Forgets everything (a new app in the same process).
    void Reset();

private:
    enum class Kind { Press, Move, Release, Back };
    struct Event {
        Kind kind;
        Vec2 position;
        bool has_position;
    };
    std::deque<Event> queue_;
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    Vec2 position_;
};

}  // namespace mx
