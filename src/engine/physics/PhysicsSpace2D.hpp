#pragma once
// 2D physics on a node: a Box2D world laid in the node's local space (1 m = 100 local
// pixels, y up, gravity -9.81 m/s^2), stepped at a fixed 1/60 s of scaled game time, at
// most 8 steps a frame. Bodies and colliders below the node join it by themselves; since
// positions are read relative to the space's node, scaling or moving that node leaves the
// simulation undisturbed. Before each step a body whose node was moved by code teleports
// there (keeping its velocity) and bodies, colliders or switches added since join; after it
// each simulated body writes its node. Contacts are reported after the step, when the
// world is unlocked, so a listener may add, switch or remove bodies safely. A destroyed
// node takes its body with it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"

class b2World;
class b2Body;

namespace mx {

class Rigidbody2D;
class Collider2D;

class PhysicsSpace2D : public Component {
public:
    static constexpr float kPixelsPerMeter = 100;
    static constexpr double kStepSeconds = 1.0 / 60;
    static constexpr int kMaxStepsPerFrame = 8;

    PhysicsSpace2D();
    ~PhysicsSpace2D() override;

    Vec2 gravity{0, -9.81f};  // m/s^2
    int velocity_iterations = 8;
    int position_iterations = 3;
    // After a step, once per touching pair that began touching in it (either may be null
    // for a collider without a body of its own).
    std::function<void(Rigidbody2D*, Rigidbody2D*)> contact_began;

    void Update() override;
    void OnDestroy() override;

    // Runs the whole steps that `seconds` more of game time make due (at most 8); returns
    // how many ran.
    int Advance(double seconds);
    // One fixed step, with its joins before and its write-back after.
    void Step();
    std::int64_t StepCount() const { return steps_; }
    bool Locked() const;

    // A node's pivot in this space's local pixels, and its turn relative to the space.
    Vec2 ToSpace(const Node* n) const;
    float AngleInSpace(const Node* n) const;

    // Participants call these; joining and leaving take effect at the next step.
    void Join(Component* participant);
    b2World* World() const { return world_.get(); }
    b2Body* BodyOf(const Component* participant) const;

private:
    struct Entry;
    void Sync();
    void Build(Entry& e);
    void Teleport(Entry& e);
    void WriteBack(Entry& e);
    void Report();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<class ContactRecorder> recorder_;
    std::vector<std::unique_ptr<Entry>> entries_;
    double accumulator_ = 0;
    std::int64_t steps_ = 0;
};

}  // namespace mx
