/*
 * Turns queued events into one frame's input state, which the static readers report from the
 * single instance. Press, MoveTo, Release and PressBack only append to the queue; BeginFrame makes
 * them take effect, so it has to run before a frame's reads. It clears the last frame's flags,
 * applies events in order up to a second button change, then rebuilds the touch list from the held
 * fingers. LeaveOut drops the events of extra fingers pressed with multi-touch off.
 */
#include "engine/Input.hpp"

#include <algorithm>

namespace mx {

Input& Input::Instance() {
    static Input input;
    return input;
}

// Points into the vector, so the result is stale once a finger is added or erased.
Input::Finger* Input::FindFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

const Input::Finger* Input::FindFinger(int id) const {
    for (const auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool Input::PointerDown() {
    return FingerDown(kMouseFinger);
}
bool Input::PointerHeld() {
    return FingerHeld(kMouseFinger);
}
bool Input::PointerUp() {
    return FingerUp(kMouseFinger);
}
Vec2 Input::PointerPosition() {
    return FingerPosition(kMouseFinger);
}
bool Input::BackPressed() {
    return Instance().back_;
}

bool Input::TakeBack() {
    Input& in = Instance();
    const bool pressed = in.back_;
    in.back_ = false;
    return pressed;
}

const std::vector<TextEvent>& Input::TextEvents() {
    return Instance().text_events_;
}

void Input::StartTextInput(Vec2 rect_min, Vec2 rect_max) {
    Input& in = Instance();
    in.text_input_ = true;
    in.text_rect_min_ = rect_min;
    in.text_rect_max_ = rect_max;
}

void Input::StopTextInput() {
    Instance().text_input_ = false;
}

bool Input::TextInputActive() {
    return Instance().text_input_;
}

void Input::TextInputRect(Vec2& rect_min, Vec2& rect_max) {
    rect_min = Instance().text_rect_min_;
    rect_max = Instance().text_rect_max_;
}

const std::vector<Touch>& Input::Touches() {
    return Instance().touches_;
}
bool Input::FingerDown(int finger) {
    const Finger* f = Instance().FindFinger(finger);
    return f && f->down;
}
bool Input::FingerHeld(int finger) {
    const Finger* f = Instance().FindFinger(finger);
    return f && f->held;
}
bool Input::FingerUp(int finger) {
    const Finger* f = Instance().FindFinger(finger);
    return f && f->up;
}
Vec2 Input::FingerPosition(int finger) {
    const Finger* f = Instance().FindFinger(finger);
    return f ? f->position : Vec2{};
}

void Input::Press(int finger, Vec2 position) {
    queue_.push_back({Kind::Press, finger, position, true});
}
void Input::MoveTo(int finger, Vec2 position) {
    queue_.push_back({Kind::Move, finger, position, true});
}
// Without a position the finger lifts where it last was.
void Input::Release(int finger) {
    queue_.push_back({Kind::Release, finger, {}, false});
}
void Input::Release(int finger, Vec2 position) {
    queue_.push_back({Kind::Release, finger, position, true});
}
void Input::PressBack() {
    queue_.push_back({Kind::Back, 0, {}, false});
}

void Input::BeginFrame() {
    back_ = false;
    // Text has no one-change rule: a frame may carry a whole typed word.
    text_events_.swap(text_queue_);
    // After the swap this holds the last frame's text, which would come round again next frame if
    // it were kept.
    text_queue_.clear();
    // Fingers lifted last frame are gone; the mouse keeps its place for hover reads.
    std::erase_if(fingers_, [](const Finger& f) { return !f.held && f.id != kMouseFinger; });
    // Fingers still held start the frame where the last one left them, so moves applied below add
    // up to this frame's delta.
    for (auto& f : fingers_) {
        f.down = f.up = false;
        f.frame_start = f.position;
    }
    bool changed = false;
    while (!queue_.empty()) {
        const Event& e = queue_.front();
        // Tested before the one-change rule, so a dropped press or release does not use up the
        // frame's change. An event that has to wait is tested again next frame; that works because
        // LeaveOut alters its list only when it returns true.
        if (LeaveOut(e)) {
            queue_.pop_front();
            continue;
        }
        bool is_change = e.kind != Kind::Move;
        // The event stays at the front, and everything behind it waits too, which keeps the order.
        // With press, move, release queued, this frame applies the press and the move, the next
        // one the release.
        if (is_change && changed) break;  // one button change per frame
        Finger* f = e.kind == Kind::Back ? nullptr : FindFinger(e.finger);
        // A press makes an unknown finger known, and so does a mouse move, for hover. Moves of
        // other unknown fingers and releases of unknown ones have no effect.
        if (!f && (e.kind == Kind::Press || (e.kind == Kind::Move && e.finger == kMouseFinger))) {
            fingers_.push_back({e.finger, e.position, e.position});
            f = &fingers_.back();
        }
        switch (e.kind) {
            case Kind::Press:
                // A press of a finger already held only moves it: down stays as it was and the
                // finger keeps its place in the order. It still counts as the frame's change.
                if (!f->held) {
                    f->held = f->down = true;
                    f->position = f->frame_start = e.position;
                    // A finger that lifts and presses again goes to the end of the order.
                    Finger moved = *f;
                    // The erase shifts the vector and leaves f stale, hence the copy taken first;
                    // f is not used again for this event.
                    std::erase_if(fingers_, [&](const Finger& x) { return x.id == moved.id; });
                    fingers_.push_back(moved);
                } else {
                    f->position = e.position;
                }
                break;
            case Kind::Move:
                if (f) f->position = e.position;
                break;
            case Kind::Release:
                if (f && f->held) {
                    if (e.has_position) f->position = e.position;
                    f->held = false;
                    f->up = true;
                }
                break;
            case Kind::Back:
                back_ = true;
                break;
        }
        changed = changed || is_change;
        // Popped last, since e refers to the front of the queue.
        queue_.pop_front();
    }
    touches_.clear();
    for (const auto& f : fingers_) {
        // A finger lifted this frame stays in fingers_ for FingerUp and FingerPosition, but gives
        // no touch.
        if (!f.held) continue;
        Touch t;
        t.finger_id = f.id;
        t.position = f.position;
        // A finger at (100, 200) when the frame began and now at (110, 200) gives (10, 0) and
        // Moved. Several moves in one frame show as their sum, and moves that cancel out as
        // Stationary.
        t.delta = f.down ? Vec2{} : f.position - f.frame_start;
        t.phase = f.down ? TouchPhase::Began
                         : (t.delta.x != 0 || t.delta.y != 0 ? TouchPhase::Moved : TouchPhase::Stationary);
        touches_.push_back(t);
    }
}

// Decides whether an event is dropped, and keeps the list of ignored fingers. Once listed, a
// finger loses its moves and presses, and its release both goes unreported and takes it off the
// list. This holds even if the first finger lifts or multi-touch is turned on meanwhile.
bool Input::LeaveOut(const Event& e) {
    if (e.kind == Kind::Back) return false;
    auto left = std::find(left_out_.begin(), left_out_.end(), e.finger);
    if (left != left_out_.end()) {
        if (e.kind == Kind::Release) left_out_.erase(left);
        return true;
    }
    if (multi_touch_ || e.kind != Kind::Press) return false;
    const Finger* own = FindFinger(e.finger);
    // A finger already held is not a newcomer, even with others down, as when multi-touch was
    // turned off while two were held.
    if (own && own->held) return false;
    for (const auto& f : fingers_) {
        if (f.held && f.id != e.finger) {
            left_out_.push_back(e.finger);
            return true;
        }
    }
    return false;
}

void Input::Reset() {
    queue_.clear();
    fingers_.clear();
    touches_.clear();
    left_out_.clear();
    text_queue_.clear();
    text_events_.clear();
    text_input_ = false;
    back_ = false;
    multi_touch_ = true;
}

}  // namespace mx
