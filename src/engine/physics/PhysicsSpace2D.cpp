/*
 * Couples nodes to a Box2D world. Bodies and lone colliders find their space through JoinSpace,
 * and Join records an entry for them. Advance turns frame time into fixed steps, and a step runs
 * in a set order: Sync brings node changes into the world, Box2D steps, WriteBack moves the nodes,
 * and Report hands out the contacts. The pose kept in an entry tells a node moved by other code
 * from one moved by the simulation. Nodes use pixels and degrees, Box2D metres and radians.
 */
#include "engine/physics/PhysicsSpace2D.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace mx {

namespace {

// Degrees in a radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;
// Sync takes a smaller difference for rounding. Without this slack, noise from WriteBack's
// conversion could teleport and wake a resting body.
constexpr float kMovedPixels = 0.01f;
constexpr float kMovedDegrees = 0.01f;

// x' = a x + c y + tx; y' = b x + d y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// Scales, then rotates, then translates. With scale 2, a turn of 90 degrees and position (10, 0),
// the point (1, 0) lands on (10, 2).
Affine Local(const Node* n) {
    const float rad = n->rotation_z / kDegrees;
    const float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * n->scale.x, sn * n->scale.x, -sn * n->scale.y, cs * n->scale.y, n->position.x, n->position.y};
}

Affine Then(const Affine& q, const Affine& m) {  // q after m
    return {q.a * m.a + q.c * m.b, q.b * m.a + q.d * m.b,          q.a * m.c + q.c * m.d,
            q.b * m.c + q.d * m.d, q.a * m.tx + q.c * m.ty + q.tx, q.b * m.tx + q.d * m.ty + q.ty};
}

// From the node's own space into the space node's, stopping below `space`.
Affine Chain(const Node* n, const Node* space) {
    Affine m;
    // Works outward: a parent's transform is applied after what has been gathered below it.
    for (const Node* p = n; p && p != space; p = p->Parent()) m = Then(Local(p), m);
    return m;
}

// One factor for shapes, taken from the x scales without their signs: 2 and -0.5 give 1. A disc
// therefore stays a disc.
float ScaleInSpace(const Node* n, const Node* space) {
    float s = 1;
    for (const Node* p = n; p && p != space; p = p->Parent()) s *= std::abs(p->scale.x);
    return s;
}

b2Vec2 Meters(Vec2 pixels) {
    return {pixels.x / PhysicsSpace2D::kPixelsPerMeter, pixels.y / PhysicsSpace2D::kPixelsPerMeter};
}

}  // namespace

// Box2D calls this in the middle of a step, while the world is locked against adding or removing
// bodies. Contacts are therefore just noted here, and Report passes them on afterwards.
class ContactRecorder : public b2ContactListener {
public:
    std::vector<std::pair<Weak<Rigidbody2D>, Weak<Rigidbody2D>>> began;
    void BeginContact(b2Contact* contact) override {
        auto owner = [](b2Fixture* f) -> Rigidbody2D* {
            // Build stored this pointer; it is null for a lone collider. Sync destroys the bodies
            // of dead owners before the step, so the pointer is still valid here.
            return reinterpret_cast<Rigidbody2D*>(f->GetBody()->GetUserData().pointer);
        };
        began.emplace_back(owner(contact->GetFixtureA()), owner(contact->GetFixtureB()));
    }
};

// One participant and its body. The start values of shape_signature and mass_written force the
// first build, and written holds the pose on which node and body last agreed, in the space's
// pixels and degrees.
struct PhysicsSpace2D::Entry {
    Weak<Component> owner;
    Rigidbody2D* rigidbody = nullptr;  // valid while owner lives; null for a static collider
    b2Body* body = nullptr;
    std::uint64_t shape_signature = ~0ull;
    float mass_written = -1;
    Vec2 written;
    float written_angle = 0;
};

PhysicsSpace2D::PhysicsSpace2D()
    : world_(std::make_unique<b2World>(b2Vec2{0, -9.81f})), recorder_(std::make_unique<ContactRecorder>()) {
    // The world keeps a bare pointer, so the recorder has to exist for as long as the world steps.
    world_->SetContactListener(recorder_.get());
}

// Defined here because destroying the owned objects needs the complete types Entry and
// ContactRecorder.
PhysicsSpace2D::~PhysicsSpace2D() = default;

// Destroying the world frees its bodies, so the entries holding pointers to them go first.
// Afterwards Advance, Step and Join see no world and return.
void PhysicsSpace2D::OnDestroy() {
    entries_.clear();
    world_.reset();
}

bool PhysicsSpace2D::Locked() const { return world_ && world_->IsLocked(); }

void PhysicsSpace2D::Update() { Advance(Time::DeltaTime()); }

// Returns the number of steps run. A frame worth two and a half steps runs two, if the limit
// allows, and leaves half a step in accumulator_ for the next.
int PhysicsSpace2D::Advance(double seconds) {
    if (!world_ || seconds <= 0) return 0;
    accumulator_ += seconds;
    int ran = 0;
    // Rounding must not lose a step that is due to the nanosecond.
    while (accumulator_ + 1e-9 >= kStepSeconds && ran < kMaxStepsPerFrame) {
        accumulator_ -= kStepSeconds;
        Step();
        ++ran;
    }
    // A long frame (a hitch, a debugger) is not caught up later: the world slows instead.
    if (ran == kMaxStepsPerFrame) accumulator_ = 0;
    return ran;
}

void PhysicsSpace2D::Step() {
    if (!world_) return;
    Sync();
    world_->SetGravity({gravity.x, gravity.y});
    world_->Step(static_cast<float>(kStepSeconds), velocity_iterations, position_iterations);
    ++steps_;
    // Disabled and static bodies are not written back; their nodes stay where they were put.
    for (auto& e : entries_)
        if (e->rigidbody && e->body && e->body->IsEnabled() && e->body->GetType() != b2_staticBody) WriteBack(*e);
    Report();
}

// Runs last in Step, when the nodes already have their new poses. A null argument stands for a
// lone collider, or for a body that an earlier call in the same batch destroyed.
void PhysicsSpace2D::Report() {
    // Taking the list out first lets a handler cause new contacts without disturbing the loop. The
    // clear is needed because a moved-from vector has no promised content.
    auto began = std::move(recorder_->began);
    recorder_->began.clear();
    if (!contact_began) return;
    for (auto& [a, b] : began) contact_began(a.Get(), b.Get());
}

// Joining twice has no effect. No body is made here; Sync does that at the next step, so joining
// does not touch the Box2D world.
void PhysicsSpace2D::Join(Component* participant) {
    if (!participant || !world_) return;
    for (auto& e : entries_)
        if (e->owner.Get() == participant) return;
    auto e = std::make_unique<Entry>();
    e->owner = participant;
    e->rigidbody = dynamic_cast<Rigidbody2D*>(participant);
    entries_.push_back(std::move(e));
}

// Null for a participant that has not joined, and also until the first step builds its body.
b2Body* PhysicsSpace2D::BodyOf(const Component* participant) const {
    for (const auto& e : entries_)
        if (e->owner.Get() == participant) return e->body;
    return nullptr;
}

Vec2 PhysicsSpace2D::ToSpace(const Node* n) const { return Chain(n, node()).Apply({0, 0}); }

// Adds up the rotations below the space; scales play no part.
float PhysicsSpace2D::AngleInSpace(const Node* n) const {
    float angle = 0;
    for (const Node* p = n; p && p != node(); p = p->Parent()) angle += p->rotation_z;
    return angle;
}

// Drops entries that no longer belong, then brings the rest up to date. It must run before the
// world steps, because bodies are created and destroyed here.
void PhysicsSpace2D::Sync() {
    std::erase_if(entries_, [this](std::unique_ptr<Entry>& e) {
        Component* owner = e->owner.Get();
        // A collider whose node carries a body shapes that body instead.
        const bool gone = !owner || owner->IsPendingDestroy() || !owner->node()->IsChildOf(node()) ||
                          (!e->rigidbody && owner->node()->GetComponent<Rigidbody2D>());
        // Destroyed while the entry still holds the pointer, since erasing an entry does not free
        // its body.
        if (gone && e->body) world_->DestroyBody(e->body);
        return gone;
    });
    for (auto& e : entries_) {
        Component* owner = e->owner.Get();
        const bool wanted =
            owner->IsActiveAndEnabled() && (!e->rigidbody || e->rigidbody->simulated_);
        // Something that has not yet been active and simulated costs no body.
        if (!e->body && !wanted) continue;
        Build(*e);
        if (!wanted) {
            // The body is switched off rather than destroyed, so it is ready for reuse when the
            // participant becomes active again.
            if (e->body->IsEnabled()) e->body->SetEnabled(false);
            continue;
        }
        // New bodies start disabled and pass through here too, which gives them their first pose.
        // A returning one picks up moves its node made in the meantime.
        if (!e->body->IsEnabled()) {
            Teleport(*e);
            e->body->SetEnabled(true);
        } else {
            const Vec2 at = ToSpace(owner->node());
            const float angle = AngleInSpace(owner->node());
            if (std::abs(at.x - e->written.x) > kMovedPixels || std::abs(at.y - e->written.y) > kMovedPixels ||
                std::abs(angle - e->written_angle) > kMovedDegrees)
                Teleport(*e);
        }
        // Reached just for enabled bodies, so a velocity set earlier waits in the component until
        // the body takes part.
        if (e->rigidbody && e->rigidbody->pending_velocity_) {
            e->rigidbody->pending_velocity_ = false;
            e->body->SetLinearVelocity(Meters(e->rigidbody->velocity_));
            e->body->SetAwake(true);
        }
    }
}

void PhysicsSpace2D::Teleport(Entry& e) {
    Node* n = e.owner.Get()->node();
    // Recording the pose keeps the next Sync from seeing the same move again.
    e.written = ToSpace(n);
    e.written_angle = AngleInSpace(n);
    // SetTransform keeps the velocities.
    e.body->SetTransform(Meters(e.written), e.written_angle / kDegrees);
    // A sleeping body moved into the air would otherwise hang there.
    e.body->SetAwake(true);
}

// Runs at each step for a wanted entry. Body settings are copied every time, while fixtures and
// mass are redone when something they depend on has changed.
void PhysicsSpace2D::Build(Entry& e) {
    Node* n = e.owner.Get()->node();
    std::vector<Collider2D*> colliders;
    if (e.rigidbody) {
        colliders = n->GetComponents<Collider2D>();
    } else {
        colliders.push_back(static_cast<Collider2D*>(e.owner.Get()));
    }
    const float scale = ScaleInSpace(n, node());
    // Mixes the collider count, ids and revisions with the scale in thousandths, so 1.5 counts as
    // 1500. Friction, bounciness and density are not part of it and are read when the fixtures are
    // next rebuilt.
    std::uint64_t signature = static_cast<std::uint64_t>(colliders.size()) << 48;
    for (Collider2D* c : colliders) signature += c->Revision() + (static_cast<std::uint64_t>(c->InstanceId()) << 20);
    signature += static_cast<std::uint64_t>(std::lround(scale * 1000)) << 32;
    if (!e.body) {
        // The type defaults to static, which a lone collider keeps. Starting disabled makes Sync
        // place the body before it can touch anything.
        b2BodyDef def;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(e.rigidbody);
        def.enabled = false;
        e.body = world_->CreateBody(&def);
        if (!e.body) {  // only while the world steps, which Sync never runs in
            log::Error("[Physics] a body could not join the world");
            return;
        }
    }
    if (e.rigidbody) {
        const Rigidbody2D& rb = *e.rigidbody;
        const b2BodyType type = rb.body_type == BodyType2D::Static      ? b2_staticBody
                                : rb.body_type == BodyType2D::Kinematic ? b2_kinematicBody
                                                                        : b2_dynamicBody;
        if (e.body->GetType() != type) e.body->SetType(type);
        e.body->SetLinearDamping(rb.linear_drag);
        e.body->SetAngularDamping(rb.angular_drag);
        e.body->SetGravityScale(rb.gravity_scale);
    }
    if (signature != e.shape_signature) {
        e.shape_signature = signature;
        // New fixtures make Box2D recompute the mass from density, so the wanted mass has to be
        // written again below.
        e.mass_written = -1;
        while (b2Fixture* f = e.body->GetFixtureList()) e.body->DestroyFixture(f);
        for (Collider2D* c : colliders) {
            b2FixtureDef fd;
            fd.friction = c->friction;
            fd.restitution = c->bounciness;
            // The floor lets a disc with density 0 still add some mass, which the scaling below
            // needs.
            fd.density = std::max(c->density, 0.0001f);
            if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) {
                b2CircleShape shape;
                shape.m_radius = std::max(circle->Radius() * scale / kPixelsPerMeter, 0.001f);
                shape.m_p = Meters(circle->Offset() * scale);
                // A pointer to a local is enough, as CreateFixture copies the shape.
                fd.shape = &shape;
                e.body->CreateFixture(&fd);
            } else if (auto* edge = dynamic_cast<EdgeCollider2D*>(c)) {
                const auto& points = edge->Points();
                // Four points give three edges, and fewer than two give none. Adding to i instead
                // of subtracting from size() avoids wrapping on an empty list.
                for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                    b2EdgeShape shape;
                    shape.SetTwoSided(Meters(points[i] * scale), Meters(points[i + 1] * scale));
                    shape.m_radius = std::max(edge->EdgeRadius() * scale / kPixelsPerMeter, b2_polygonRadius);
                    fd.shape = &shape;
                    e.body->CreateFixture(&fd);
                }
            }
        }
    }
    if (e.rigidbody && e.body->GetType() == b2_dynamicBody && e.rigidbody->mass > 0 &&
        e.mass_written != e.rigidbody->mass) {
        e.mass_written = e.rigidbody->mass;
        b2MassData md;
        // Returns to the mass the fixtures give, so the factor is not applied on top of an earlier
        // one.
        e.body->ResetMassData();
        e.body->GetMassData(&md);
        // The areas only share the mass out; the body weighs what it says.
        const float factor = md.mass > 0 ? e.rigidbody->mass / md.mass : 0;
        // Inertia scales with mass: fixtures giving 4 and a wanted 2 make the factor 0.5 and halve
        // it. Without mass from fixtures, as with edges alone, it takes that of a solid disc of
        // half a metre radius, 0.25 for a mass of 2.
        md.I = factor > 0 ? md.I * factor : 0.5f * e.rigidbody->mass * 0.25f;
        md.mass = e.rigidbody->mass;
        e.body->SetMassData(&md);
    }
}

// Turns the body's pose in the space into the node's position and rotation under its parent, by
// inverting the parent's transform.
void PhysicsSpace2D::WriteBack(Entry& e) {
    Node* n = e.owner.Get()->node();
    const b2Vec2 p = e.body->GetPosition();
    const Vec2 target{p.x * kPixelsPerMeter, p.y * kPixelsPerMeter};
    const float angle = e.body->GetAngle() * kDegrees;
    const Node* parent = n->Parent();
    const Affine m = parent && parent != node() ? Chain(parent, node()) : Affine{};
    const float det = m.a * m.d - m.b * m.c;
    if (std::abs(det) < 1e-9f) return;  // a parent scaled to nothing: nowhere to write
    const float x = target.x - m.tx, y = target.y - m.ty;
    // With a parent at (10, 0) scaled by 2 and the body at (30, 0), x is 20 and det is 4, so the
    // node gets 2 * 20 / 4 = 10.
    n->position.x = (m.d * x - m.c * y) / det;
    n->position.y = (-m.b * x + m.a * y) / det;
    n->rotation_z = angle - (parent && parent != node() ? AngleInSpace(parent) : 0.f);
    // The next Sync compares the node with this pose and leaves the body alone unless something
    // else moved the node.
    e.written = target;
    e.written_angle = angle;
}

// --- participants ---

Vec2 Rigidbody2D::Velocity() const {
    PhysicsSpace2D* space = space_.Get();
    b2Body* body = space ? space->BodyOf(this) : nullptr;
    // A velocity just set is returned at once, before the step that hands it to the body.
    if (!body || pending_velocity_) return velocity_;
    const b2Vec2 v = body->GetLinearVelocity();
    return {v.x * PhysicsSpace2D::kPixelsPerMeter, v.y * PhysicsSpace2D::kPixelsPerMeter};
}

// The last call before a step wins. It also works before a body exists, since Sync does the
// transfer.
void Rigidbody2D::SetVelocity(Vec2 pixels_per_second) {
    velocity_ = pixels_per_second;
    pending_velocity_ = true;
}

float Rigidbody2D::AngularVelocity() const {
    PhysicsSpace2D* space = space_.Get();
    b2Body* body = space ? space->BodyOf(this) : nullptr;
    return body ? body->GetAngularVelocity() * kDegrees : 0.f;
}

bool Rigidbody2D::InWorld() const {
    PhysicsSpace2D* space = space_.Get();
    b2Body* body = space ? space->BodyOf(this) : nullptr;
    // False before the first step after joining, and while the participant is inactive or not
    // simulated.
    return body && body->IsEnabled();
}

namespace {

template <class T>
void JoinSpace(T& participant, Weak<PhysicsSpace2D>& space) {
    // Makes repeated calls cheap once a space is found. When that space is gone the search starts
    // again.
    if (space.Get() || !participant.node()) return;
    if (PhysicsSpace2D* found = participant.node()->template GetComponentInParent<PhysicsSpace2D>()) {
        space = found;
        found->Join(&participant);
    }
}

}  // namespace

void Rigidbody2D::OnEnable() { JoinSpace(*this, space_); }
// Tries again each frame, so a body enabled before it stood under a space still joins once it
// does.
void Rigidbody2D::Update() { JoinSpace(*this, space_); }
void Collider2D::OnEnable() {
    // Beside a Rigidbody2D the collider does not join by itself; Build collects it for that body.
    if (!GetComponent<Rigidbody2D>()) JoinSpace(*this, space_);
}
void Collider2D::Update() {
    if (!GetComponent<Rigidbody2D>()) JoinSpace(*this, space_);
}

}  // namespace mx
