#pragma once
// A particle emitter: spawns particles by rate and timed bursts from a shape, moves them on
// game time and ages them out. Lengths are world units (100 reference pixels), angles
// degrees, times seconds. Particles live in the node's local space or in world space; the
// sibling ParticleSystemRenderer draws them. Draws come from mx::Random, so a seed repeats.

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace mx {

// A constant (min == max) or a uniform draw between two values.
struct MinMax {
    float min = 0, max = 0;
    float Draw() const;
};

struct ParticleBurst {
    float time = 0;
    MinMax count{0, 0};
    int cycles = 1;
    float interval = 0.01f;
};

enum class ParticleShape { Point, Circle, Cone, Box, Edge };

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;          // degrees
    float angular_velocity = 0;  // degrees per second
    Color color;
};

class ParticleSystem final : public Component {
public:
    // Main settings.
    float duration = 1;
    bool looping = false;
    MinMax start_delay;
    MinMax start_lifetime{1, 1};
    MinMax start_speed{1, 1};
    MinMax start_size{0.1f, 0.1f};
    MinMax start_rotation;
    Color start_color_min = Color::White();
    Color start_color_max = Color::White();
    float gravity = 0;  // units/s² pulling down
    bool world_space = false;
    int max_particles = 1000;
    bool play_on_awake = true;

    // Emission.
    float rate = 0;  // particles per second
    std::vector<ParticleBurst> bursts;

    // Shape: where particles start and which way they leave.
    ParticleShape shape = ParticleShape::Point;
    float radius = 0;      // circle and cone base
    float angle = 25;      // cone half angle, around +y
    float arc = 360;       // circle arc from +x, counter-clockwise
    Vec2 box_size{1, 1};   // box
    float length = 1;      // edge, along x centred
    bool on_edge = false;  // circle: start on the rim

    // Over lifetime (t = age / lifetime).
    Vec2 velocity_over_lifetime;
    std::vector<std::pair<float, Color>> color_over_lifetime;  // keys by t, multiplied in
    std::vector<std::pair<float, float>> size_over_lifetime;   // keys by t, multiplied in
    MinMax rotation_over_lifetime;                             // degrees per second

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return playing_; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle (after the start delay).
    float Time() const { return time_; }

    // Advances by dt seconds; Update calls it with the frame's game time.
    void Simulate(float dt);
    // Emits n particles now, up to max_particles.
    void Emit(int n);

    const std::vector<Particle>& Particles() const { return particles_; }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    void Awake() override;
    void Update() override;

private:
    void Spawn();
    void RunBursts(float from, float to, bool last);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float delay_left_ = 0;
    float time_ = 0;
    float rate_carry_ = 0;
};

}  // namespace mx
