/*
 * Drives a particle emitter by hand in fixed time steps and checks how many particles it holds,
 * where they sit, how they change with age and what the renderer draws from them. Apart from the
 * template test, each test takes a stopped, emptied emitter from the fixture, sets its fields,
 * then either plays and steps it or emits a fixed number directly. Playing tests the timing of
 * rate, delay and bursts, while direct emission leaves timing out and looks at single particles.
 * The last test builds its emitter from a malformed template and checks the values it falls back
 * to.
 */
#include "engine/particles/ParticleSystem.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/particles/ParticleComponents.hpp"
#include "engine/particles/ParticleSystemRenderer.hpp"
#include "support/AppHarness.hpp"

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::RegisterParticleComponents();
        // A fixed seed makes the random draws repeat from run to run.
        mx::Random::Seed(11);
    }
    // A stopped emitter the test drives by hand.
    mx::ParticleSystem* Emitter() {
        auto* ps = mx::Node::Create("fx")->AddComponent<mx::ParticleSystem>();
        ps->Stop();
        ps->Clear();
        // Ten seconds outlasts the longest run that keeps this lifetime (2.5 s), so those counts
        // measure emission alone and no deaths.
        ps->start_lifetime = {10, 10};
        return ps;
    }
    static void Run(mx::ParticleSystem* ps, int steps, float dt = 0.1f) {
        for (int i = 0; i < steps; ++i) ps->Simulate(dt);
    }
    // As a member it is built before SetUp runs and destroyed after the test body ends, once for
    // each test.
    AppHarness app;
};

TEST_F(ParticleSystemTest, RateEmitsPerSecondAndStopsAfterDuration) {
    auto* ps = Emitter();
    ps->rate = 10;
    ps->duration = 1;
    ps->Play();
    Run(ps, 5);
    EXPECT_EQ(ps->Particles().size(), 5u);
    // The second half second brings the clock to the duration: 10 per second for 1 s gives 10, and
    // playing ends without a call to Stop.
    Run(ps, 5);
    EXPECT_EQ(ps->Particles().size(), 10u);
    EXPECT_FALSE(ps->IsPlaying());
    Run(ps, 10);
    EXPECT_EQ(ps->Particles().size(), 10u);
    // Alive is not the same as playing: emission is over, but the ten particles have lived at most
    // 2 of their 10 seconds.
    EXPECT_TRUE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, StartDelayHoldsEmissionBack) {
    auto* ps = Emitter();
    ps->start_delay = {0.5f, 0.5f};
    // A burst reads as time, count range, cycles and interval, so this is four particles, once, at
    // time 0.
    ps->bursts = {{0, {4, 4}, 1, 0}};
    ps->Play();
    // Four steps reach 0.4 s, short of the delay, and two more reach 0.6 s. Neither check falls on
    // 0.5 s itself, where rounding could decide.
    Run(ps, 4);
    EXPECT_TRUE(ps->Particles().empty());
    Run(ps, 2);
    EXPECT_EQ(ps->Particles().size(), 4u);
}

TEST_F(ParticleSystemTest, BurstsFireOnceEachUpToTheCap) {
    struct Case {
        std::vector<mx::ParticleBurst> bursts;
        int max_particles;
        bool looping;
        int steps;  // of 0.1 s, duration 1 s
        std::size_t expected;
    };
    // The three-cycle burst fires at 0.2, 0.3 and 0.4 s, 5 each, for 15. A burst timed exactly at
    // the duration still fires, so 3 + 2 = 5. The looping case runs 2.5 s and starts cycles at 0,
    // 1 and 2 s, for 3 x 3 = 9.
    const Case cases[] = {
        {{{0, {30, 30}, 1, 0}}, 20, false, 3, 20},                    // capped
        {{{0.5f, {7, 7}, 1, 0}}, 100, false, 10, 7},                  // mid-cycle, once
        {{{0.2f, {5, 5}, 3, 0.1f}}, 100, false, 10, 15},              // three cycles
        {{{0, {3, 3}, 1, 0}, {1, {2, 2}, 1, 0}}, 100, false, 10, 5},  // start and very end
        {{{0, {3, 3}, 1, 0}}, 100, true, 25, 9},                      // each loop
        {{{0, {3, 3}, 1, 0}}, 0, false, 10, 0},                       // no room at all
    };
    for (const auto& c : cases) {
        auto* ps = Emitter();
        ps->bursts = c.bursts;
        ps->max_particles = c.max_particles;
        ps->looping = c.looping;
        ps->Play();
        ps->Simulate(0);  // a zero step must not fire a burst twice
        Run(ps, c.steps);
        // The case refers into the array, so the pointer difference is its index.
        EXPECT_EQ(ps->Particles().size(), c.expected) << "case " << (&c - cases);
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    auto* ps = Emitter();
    ps->start_lifetime = {0.5f, 0.5f};
    ps->bursts = {{0, {5, 5}, 1, 0}};
    // Emission ends well before the particles die, so IsAlive at the end depends only on them:
    // present at 0.4 s, gone by 0.6 s.
    ps->duration = 0.2f;
    ps->Play();
    Run(ps, 4);
    EXPECT_EQ(ps->Particles().size(), 5u);
    Run(ps, 2);
    EXPECT_TRUE(ps->Particles().empty());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, OneSeedGivesTheSameParticles) {
    auto snapshot = [&](std::uint64_t seed) {
        // Seeding comes before the emitter is made, so every draw the snapshot depends on follows
        // from the seed.
        mx::Random::Seed(seed);
        auto* ps = Emitter();
        ps->shape = mx::ParticleShape::Cone;
        ps->radius = 0.3f;
        ps->start_speed = {1, 3};
        ps->start_size = {0.1f, 0.4f};
        ps->rate = 40;
        ps->Play();
        Run(ps, 5);
        std::vector<float> out;
        for (const auto& p : ps->Particles()) out.insert(out.end(), {p.position.x, p.position.y, p.size});
        return out;
    };
    auto a = snapshot(5);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, snapshot(5));
    EXPECT_NE(a, snapshot(6));
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
    auto* ps = Emitter();
    ps->start_speed = {1, 1};
    // Well above the 400 particles emitted in this test, so the cap cannot cut a sample short.
    ps->max_particles = 100000;

    ps->shape = mx::ParticleShape::Cone;
    ps->angle = 20;
    ps->radius = 0.5f;
    ps->Emit(200);
    for (const auto& p : ps->Particles()) {
        EXPECT_NEAR(p.position.y, 0, 1e-6);
        EXPECT_LE(std::abs(p.position.x), 0.5f);
        // With x passed first, atan2 measures from the upward axis: a velocity of (0, 1) gives 0
        // degrees, and the cone allows 20 to either side.
        float off = std::atan2(p.velocity.x, p.velocity.y) * 180 / 3.14159265f;
        EXPECT_LE(std::abs(off), 20.01f);
    }
    ps->Clear();
    ps->shape = mx::ParticleShape::Circle;
    ps->radius = 2;
    ps->on_edge = true;
    ps->Emit(100);
    for (const auto& p : ps->Particles()) EXPECT_NEAR(std::hypot(p.position.x, p.position.y), 2, 1e-4);
    ps->Clear();
    ps->shape = mx::ParticleShape::Box;
    // The size is the full width and height, so positions reach 1 and 2 from the centre.
    ps->box_size = {2, 4};
    ps->Emit(100);
    for (const auto& p : ps->Particles()) {
        EXPECT_LE(std::abs(p.position.x), 1);
        EXPECT_LE(std::abs(p.position.y), 2);
        EXPECT_EQ(p.velocity, mx::Vec2(0, 1));
    }
}

TEST_F(ParticleSystemTest, OverLifetimeModulesShapeTheParticle) {
    auto* ps = Emitter();
    ps->start_lifetime = {1, 1};
    ps->start_speed = {0, 0};
    ps->start_size = {0.4f, 0.4f};
    ps->gravity = 2;
    ps->velocity_over_lifetime = {1, 0};
    ps->rotation_over_lifetime = {90, 90};
    ps->size_over_lifetime = {{0, 1}, {1, 0}};
    ps->color_over_lifetime = {{0, mx::Color(1, 1, 1, 1)}, {1, mx::Color(1, 1, 1, 0)}};
    ps->Emit(1);
    // Half of a one-second life: size 0.4 x 0.5 = 0.2, alpha 0.5, rotation 90 x 0.5 = 45 and x = 1
    // x 0.5.
    Run(ps, 5);
    const auto& p = ps->Particles().at(0);
    EXPECT_NEAR(ps->SizeAt(p), 0.2f, 1e-4);
    EXPECT_NEAR(ps->ColorAt(p).a, 0.5f, 1e-4);
    EXPECT_NEAR(p.rotation, 45, 1e-3);
    EXPECT_NEAR(p.position.x, 0.5f, 1e-4);
    EXPECT_LT(p.position.y, 0);  // falling
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhenTheEmitterMoves) {
    auto* local = Emitter();
    auto* world = Emitter();
    world->world_space = true;
    for (auto* ps : {local, world}) {
        ps->start_speed = {0, 0};
        ps->Emit(1);
        ps->node()->SetWorldPosition({5, 0, 0});
    }
    EXPECT_EQ(world->Particles()[0].position, mx::Vec2(0, 0));
    // Both store (0, 0), but in different frames; only drawing shows the difference.
    EXPECT_EQ(local->Particles()[0].position, mx::Vec2(0, 0));
    // Drawn in the node's frame: the world particle now sits 5 units to the left.
    std::shared_ptr<SDL_Surface> pixels(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32),
                                        SDL_FreeSurface);
    auto sprite = std::make_shared<mx::Sprite>("dot", pixels);
    auto* r = world->node()->AddComponent<mx::ParticleSystemRenderer>();
    r->SetSprite(sprite);
    const auto& mesh = r->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // Corners 0 and 2 lie opposite each other, so their mean is the quad's centre: 0 - 5 = -5.
    EXPECT_NEAR((mesh.vertices[0].position.x + mesh.vertices[2].position.x) / 2, -5, 1e-4);
}

TEST_F(ParticleSystemTest, ABrokenTemplateWarnsAndFallsBack) {
    mx::log::ClearRecent();
    auto t = mx::Template::Parse(R"({"name": "fx", "components": [{"type": "ParticleSystem",
        "max_particles": -4, "rate": -3, "duration": "long", "sparkle": true,
        "bursts": [{"time": 0, "count": -5}, 7], "shape": {"type": "star", "radius": 1},
        "start_color": {"min": [1, 0, 0], "max": "#00FF00"}, "looping": false},
        {"type": "ParticleSystemRenderer", "blend": "glow", "sorting_order": 99999}]})",
                                 "broken_fx.prefab");
    ASSERT_TRUE(t);
    mx::Node* n = t->Instantiate();
    auto* ps = n->GetComponent<mx::ParticleSystem>();
    ASSERT_TRUE(ps);
    // Negative numbers become 0 and the text duration gives 1. The bare 7 is dropped from the
    // bursts, while the entry with a negative count stays with a count of 0.
    EXPECT_EQ(ps->max_particles, 0);
    EXPECT_EQ(ps->rate, 0);
    EXPECT_EQ(ps->duration, 1);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count.max, 0);
    // An unknown shape name falls back to Point, yet the radius beside it is still read.
    EXPECT_EQ(ps->shape, mx::ParticleShape::Point);
    EXPECT_EQ(ps->radius, 1);
    EXPECT_EQ(ps->start_color_max, mx::Color(0, 1, 0, 1));
    auto* r = n->GetComponent<mx::ParticleSystemRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->blend, mx::ParticleBlend::Alpha);
    // Clamped to the largest signed 16-bit value.
    EXPECT_EQ(r->GetSortingOrder(), 32767);
    for (const char* what : {"broken_fx", "sparkle", "negative count", "unknown shape \"star\"", "glow"})
        EXPECT_TRUE(mx::log::RecentContains(what)) << what;
}

}  // namespace
