/*
 * Runs the emitter. Simulate ages and moves the living particles, then works through the start
 * delay and the cycle and asks Emit for what rate and bursts owe. Emit applies the cap and calls
 * Spawn, which draws a particle's start values from the settings. Progress between steps sits in
 * time_, delay_left_ and rate_carry_, which Play resets, while living particles carry on through
 * Stop and Play.
 */
#include "engine/particles/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"

namespace mx {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

Vec2 Direction(float degrees) {
    return {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
}

// Needs keys sorted by t. Outside them the nearest end value holds; between them it blends, so
// keys (0, 1) and (0.5, 2) give 1.5 at t 0.25.
template <class T>
T Sample(const std::vector<std::pair<float, T>>& keys, float t, T fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float k = span > 0 ? (t - keys[i - 1].first) / span : 1.f;
            return Lerp(keys[i - 1].second, keys[i].second, k);
        }
    }
    return keys.back().second;
}

}  // namespace

float MinMax::Draw() const {
    // Equal ends take nothing from Random, so turning a constant into a range shifts the later
    // draws of a seeded run.
    return min == max ? min : Random::Range(std::min(min, max), std::max(min, max));
}

void ParticleSystem::Awake() {
    if (play_on_awake) Play();
}

void ParticleSystem::Update() {
    Simulate(static_cast<float>(mx::Time::DeltaTime()));
}

// Does nothing while already playing; after Stop it starts a new cycle with a newly drawn delay.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    rate_carry_ = 0;
    delay_left_ = std::max(0.f, start_delay.Draw());
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // World-space particles move in world lengths: the emitter's scale at birth applies.
    Vec2 scale{1, 1};
    if (world_space && node()) scale = node()->LossyScale().xy();
    const Vec2 drift{velocity_over_lifetime.x * scale.x, velocity_over_lifetime.y * scale.y};
    // Age and move what lives first, so a particle born this step starts at its origin.
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already counts in this step's
        // move.
        p.velocity.y -= gravity * scale.y * dt;
        p.position += (p.velocity + drift) * dt;
        p.rotation += p.angular_velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // The return sits after the ageing above, so particles still move and die once emission has
    // stopped.
    if (!playing_) return;
    float step = dt;
    if (delay_left_ > 0) {
        // The delay uses up part of the step and the rest emits: 0.03 left of a 0.05 step leaves
        // 0.02.
        float used = std::min(delay_left_, step);
        delay_left_ -= used;
        step -= used;
        if (delay_left_ > 0) return;
    }
    const float cycle = std::max(duration, 0.01f);
    // One pass per cycle touched, so a long step on a looping emitter runs through several cycles.
    while (true) {
        float from = time_;
        float to = std::min(time_ + step, cycle);
        // Steps summed in floats fall a hair short of the cycle's end; that hair is the end.
        if (cycle - to < 1e-5f) to = cycle;
        float span = to - from;
        RunBursts(from, to, to >= cycle);
        rate_carry_ += std::max(0.f, rate) * span;
        // Fractions carry over: at rate 10 and steps of 0.016 the carry grows by 0.16 and the
        // seventh step emits one, keeping 0.12. The small addition catches sums that rounding left
        // just under a whole number.
        int n = static_cast<int>(rate_carry_ + 1e-4f);
        rate_carry_ -= static_cast<float>(n);
        Emit(n);
        // Snapping to the cycle's end can make span longer than step, hence the floor.
        step = std::max(0.f, step - span);
        time_ = to;
        if (time_ < cycle) break;
        if (!looping) {
            playing_ = false;
            break;
        }
        time_ = 0;
        if (step <= 0) break;
    }
}

void ParticleSystem::RunBursts(float from, float to, bool last) {
    for (const auto& b : bursts) {
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            // Time 0.2 with 3 cycles and interval 0.1 fires at 0.2, 0.3 and 0.4; moments past the
            // cycle's end do not fire.
            float at = b.time + static_cast<float>(c) * b.interval;
            // Half-open steps, so a burst fires once however the steps fall; the cycle's
            // last step also takes a burst set at its very end.
            bool hit = (at >= from && at < to) || (last && at == to);
            if (hit) Emit(static_cast<int>(std::lround(b.count.Draw())));
        }
    }
}

// What the cap cuts off is dropped, not owed to a later step.
void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < std::max(0, max_particles); ++i) Spawn();
}

void ParticleSystem::Spawn() {
    Particle p;
    Vec2 pos;
    Vec2 dir{0, 1};
    switch (shape) {
        case ParticleShape::Point:
            dir = Direction(Random::Range(0.f, 360.f));
            break;
        case ParticleShape::Circle: {
            float a = Random::Range(0.f, std::clamp(arc, 0.f, 360.f));
            dir = Direction(a);
            // The square root spreads particles evenly over the area: a draw of 0.25 lands at half
            // the radius, which encloses a quarter of the disc.
            float r = on_edge ? radius : radius * std::sqrt(Random::Value());
            pos = dir * r;
            break;
        }
        case ParticleShape::Cone: {
            // 90 degrees is +y, so an angle of 25 gives directions from 65 to 115.
            float a = 90.f + Random::Range(-angle, angle);
            dir = Direction(a);
            pos = {Random::Range(-radius, radius), 0};
            break;
        }
        case ParticleShape::Box:
            pos = {Random::Range(-box_size.x / 2, box_size.x / 2),
                   Random::Range(-box_size.y / 2, box_size.y / 2)};
            break;
        case ParticleShape::Edge:
            pos = {Random::Range(-length / 2, length / 2), 0};
            break;
    }
    // The floor keeps age / lifetime finite in ColorAt and SizeAt.
    p.lifetime = std::max(0.001f, start_lifetime.Draw());
    p.velocity = dir * start_speed.Draw();
    p.size = std::max(0.f, start_size.Draw());
    p.rotation = start_rotation.Draw();
    p.angular_velocity = rotation_over_lifetime.Draw();
    float k = Random::Value();
    p.color =
        start_color_min == start_color_max ? start_color_min : Lerp(start_color_min, start_color_max, k);
    if (world_space && node()) {
        // Born where the emitter stands now, then left behind when it moves.
        float rz = node()->WorldRotationZ() * kDegToRad;
        Vec3 s = node()->LossyScale();
        auto rot = [&](Vec2 v) {
            return Vec2{v.x * std::cos(rz) - v.y * std::sin(rz), v.x * std::sin(rz) + v.y * std::cos(rz)};
        };
        // Scale, then rotate, then translate; the velocity below skips the translation. Turned by
        // 90 degrees, an upward (0, 1) leaves as (-1, 0).
        pos = rot({pos.x * s.x, pos.y * s.y}) + node()->WorldPosition().xy();
        p.velocity = rot({p.velocity.x * s.x, p.velocity.y * s.y});
    }
    p.position = pos;
    particles_.push_back(p);
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    Color k = Sample(color_over_lifetime, p.age / p.lifetime, Color::White());
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

float ParticleSystem::SizeAt(const Particle& p) const {
    return p.size * Sample(size_over_lifetime, p.age / p.lifetime, 1.f);
}

}  // namespace mx
