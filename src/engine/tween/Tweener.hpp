#pragma once
// A tween of one value of type T (float, double, int, Vec2, Vec3, Color) between a start
// and an end, read and written through a getter and a setter. The start is read when the
// tween starts (after its delay), so a tween placed late in a sequence starts from
// wherever earlier steps left the value. Ints are rounded to the nearest step.

#include <cmath>
#include <functional>
#include <utility>

#include "engine/Math.hpp"
#include "engine/tween/Tween.hpp"

namespace mx {

namespace tween_value {

inline float Mix(float a, float b, float t) {
    return Lerp(a, b, t);
}
inline double Mix(double a, double b, float t) {
    return a + (b - a) * t;
}
inline int Mix(int a, int b, float t) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t));
}
inline Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return Lerp(a, b, t);
}
inline Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return Lerp(a, b, t);
}
inline Color Mix(Color a, Color b, float t) {
    return Lerp(a, b, t);
}

template <class T>
T Add(const T& a, const T& b) {
    return a + b;
}
inline Color Add(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

}  // namespace tween_value

template <class T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, T end, float duration)
        : Tween(duration, Ease::OutQuad), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    // Plays from `from` (or current + from when relative) to the current value; shown at once.
    Tweener& From(T from, bool relative = false) {
        if (Started() || captured_) return *this;
        end_ = getter_();
        start_ = relative ? tween_value::Add(end_, from) : from;
        captured_ = true;
        setter_(start_);
        return *this;
    }
    using Tween::From;

    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

protected:
    void Startup() override {
        start_ = getter_();
        if (relative_) end_ = tween_value::Add(start_, end_);
    }

    bool Render(double position) override {
        if (!TargetAlive()) return false;
        setter_(tween_value::Mix(start_, end_, Eased(position)));
        return true;
    }

    void CaptureFrom(bool relative) override { From(end_, relative); }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_{};
};

}  // namespace mx
