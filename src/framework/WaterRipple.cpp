/*
 * Runs one ripple as two joined tweens and mirrors the slot's four numbers into the material at
 * every step. A shared generation counter separates a sequence that finished or was killed from
 * outside from one the slot itself stopped, and only the former reports back.
 */
#include "framework/WaterRipple.hpp"

#include "engine/render/Material.hpp"
#include "engine/tween/Tweens.hpp"

WaterRipple::WaterRipple(int index, std::weak_ptr<mx::Material> mat, std::function<void()> callback)
    : _id("_Ripple" + std::to_string(index + 1)), _mat(std::move(mat)), _callback(std::move(callback)) {}

void WaterRipple::Bind(std::weak_ptr<mx::Material> mat, std::function<void()> callback) {
    // Comes first, so the old sequence ends unheard before the callback and values change.
    Stop();
    _mat = std::move(mat);
    _callback = std::move(callback);
    Scale = 0;
    Strength = 0;
    Write();
}

void WaterRipple::Stop() {
    // Raised before the kill, so the sequence's OnKill handler already finds itself outdated.
    ++*generation_;
    _seq.Kill();
}

void WaterRipple::Write() const {
    if (auto mat = _mat.lock()) mat->SetVector(_id, {Center.x, Center.y, Scale, Strength});
}

void WaterRipple::RippleAt(mx::Vec2 center, mx::Vec2 scale, float strength, float duration) {
    Center = center;
    Scale = scale.x;
    Strength = strength;
    Stop();
    // Read after Stop: a first ripple gets 1; a second raises the counter to 2, so the first's
    // handler sees 2 != 1 and leaves the new Strength alone.
    const int mine = *generation_;
    std::weak_ptr<int> generation = generation_;
    // The pool's slots live as long as the pool; the tween reaches this one through it.
    WaterRipple* self = this;
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    seq.Append(mx::Tweens::To<float>([self] { return self->Scale; }, [self](const float& v) { self->Scale = v; },
                                     scale.y, duration));
    seq.Join(mx::Tweens::To<float>([self] { return self->Strength; },
                                   [self](const float& v) { self->Strength = v; }, 0.f, duration));
    seq.OnUpdate([self] { self->Write(); });
    seq.OnKill([self, generation, mine] {
        auto g = generation.lock();
        if (!g || *g != mine) return;
        // Killed early, the slot is idle from now on all the same.
        self->Strength = 0;
        self->Write();
        // Strength must be 0 by now: the pool's callback counts slots above 0 as running.
        if (self->_callback) self->_callback();
    });
    _seq = seq;
    Write();
}
