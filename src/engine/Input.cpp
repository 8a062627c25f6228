#include "engine/Input.hpp"

namespace mx {

Input& Input::Instance() {
    static Input input;
    return input;
}

bool Input::PointerDown() {
    return Instance().down_;
}
bool Input::PointerHeld() {
    return Instance().held_;
}
bool Input::PointerUp() {
    return Instance().up_;
}
Vec2 Input::PointerPosition() {
    return Instance().position_;
}
bool Input::BackPressed() {
    return Instance().back_;
}

void Input::Press(Vec2 position) {
    queue_.push_back({Kind::Press, position, true});
}
void Input::MoveTo(Vec2 position) {
    queue_.push_back({Kind::Move, position, true});
}
void Input::Release() {
    queue_.push_back({Kind::Release, {}, false});
}
void Input::Release(Vec2 position) {
    queue_.push_back({Kind::Release, position, true});
}
void Input::PressBack() {
    queue_.push_back({Kind::Back, {}, false});
}

void Input::BeginFrame() {
    down_ = up_ = back_ = false;
    bool changed = false;
    while (!queue_.empty()) {
        const Event& e = queue_.front();
        bool is_change = e.kind != Kind::Move;
        if (is_change && changed) break;  // one button change per frame
        if (e.has_position) position_ = e.position;
        switch (e.kind) {
            case Kind::Press:
                if (!held_) down_ = held_ = true;
                break;
            case Kind::Release:
                if (held_) {
                    held_ = false;
                    up_ = true;
                }
                break;
            case Kind::Back:
                back_ = true;
                break;
            case Kind::Move:
                break;
        }
        changed = changed || is_change;
        queue_.pop_front();
    }
}

void Input::Reset() {
    queue_.clear();
    down_ = held_ = up_ = back_ = false;
    position_ = {};
}

}  // namespace mx
