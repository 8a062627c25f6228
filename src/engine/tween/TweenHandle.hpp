#pragma once
// A weak handle to a tween, for keeping past the line that made it: empty once the tween
// has ended and been dropped, and every call on an ended tween does nothing.

#include <memory>

#include "engine/tween/Tween.hpp"

namespace mx {

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tween& tween) : tween_(tween.weak_from_this()) {}  // NOLINT: implicit on purpose

    // The tween while it is alive, else nullptr.
    Tween* Get() const {
        auto t = tween_.lock();
        return t && t->IsActive() ? t.get() : nullptr;
    }
    bool IsActive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsActive(); }

    void Kill(bool complete = false) const {
        if (Tween* t = Get()) t->Kill(complete);
    }
    void Complete(bool with_callbacks = true) const {
        if (Tween* t = Get()) t->Complete(with_callbacks);
    }
    void Pause() const {
        if (Tween* t = Get()) t->Pause();
    }
    void Play() const {
        if (Tween* t = Get()) t->Play();
    }
    void SetTimeScale(float scale) const {
        if (Tween* t = Get()) t->SetTimeScale(scale);
    }
    void Reset() { tween_.reset(); }

private:
    std::weak_ptr<Tween> tween_;
};

}  // namespace mx
