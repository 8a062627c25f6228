/*
 * Pins down the order of component callbacks, the timing of destruction, scene lookups, tree edits
 * and transform maths. Recorder components append their callbacks to a journal owned by the test,
 * which clears it between steps and compares it with an exact sequence. Activity changes show up
 * in the journal without running a frame, while Start, the updates and the final destruction need
 * one. A node waiting for destruction is already hidden from lookups, yet weak references to it
 * hold until the frame ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Weak.hpp"
#include "support/AppHarness.hpp"

namespace {

using Journal = std::vector<std::string>;

// Writes every lifecycle call into a shared journal as "<tag>.<call>".
class Recorder : public mx::Component {
public:
    // The journal is borrowed, so it must outlive the component. Without frames, Update and
    // LateUpdate stay silent, which keeps the journal short in tests about other calls.
    Recorder(Journal* journal, std::string tag, bool frames = false)
        : journal_(journal), tag_(std::move(tag)), frames_(frames) {}
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override {
        if (frames_) Add("Update");
    }
    void LateUpdate() override {
        if (frames_) Add("LateUpdate");
    }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    int pokes = 0;

private:
    void Add(const char* call) { journal_->push_back(tag_ + "." + call); }
    Journal* journal_;
    std::string tag_;
    bool frames_;
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(NodeLifecycle, CreatedActiveAwakesAtOnceAndStartsBeforeFirstUpdate) {
    // Declared before the harness and so destroyed after it: callbacks made during the harness's
    // teardown still have a live vector to write to.
    Journal j;
    AppHarness h;
    auto* root = mx::Node::Create("root");
    auto* child = mx::Node::Create("child", root);
    root->AddComponent<Recorder>(&j, "r1", true);
    child->AddComponent<Recorder>(&j, "c1", true);
    root->AddComponent<Recorder>(&j, "r2", true);
    EXPECT_THAT(j,
                ElementsAre("r1.Awake", "r1.OnEnable", "c1.Awake", "c1.OnEnable", "r2.Awake", "r2.OnEnable"));
    j.clear();
    h.Frames(1);
    // Each phase finishes for all three components before the next begins. Within a phase they run
    // in the order they were added, so c1 comes before r2 although r2 sits on the parent.
    EXPECT_THAT(j, ElementsAre("r1.Start", "c1.Start", "r2.Start", "r1.Update", "c1.Update", "r2.Update",
                               "r1.LateUpdate", "c1.LateUpdate", "r2.LateUpdate"));
    j.clear();
    h.Frames(1);
    EXPECT_THAT(j, ElementsAre("r1.Update", "c1.Update", "r2.Update", "r1.LateUpdate", "c1.LateUpdate",
                               "r2.LateUpdate"));
}

TEST(NodeLifecycle, InactiveNodeWaitsThenActivatesParentBeforeChildren) {
    Journal j;
    AppHarness h;
    auto* root = mx::Node::Create("root");
    root->SetActive(false);
    auto* child = mx::Node::Create("child", root);
    root->AddComponent<Recorder>(&j, "r1", true);
    child->AddComponent<Recorder>(&j, "c1", true);
    root->AddComponent<Recorder>(&j, "r2", true);
    h.Frames(2);
    EXPECT_THAT(j, IsEmpty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    root->SetActive(true);
    // Activation walks the tree, not the order of adding: both components of the root wake before
    // the child's, and each gets Awake and OnEnable as a pair.
    EXPECT_THAT(j,
                ElementsAre("r1.Awake", "r1.OnEnable", "r2.Awake", "r2.OnEnable", "c1.Awake", "c1.OnEnable"));

    j.clear();
    // Switched off before any frame has run, so Start is still owed. It comes after the next
    // activation, in the order of adding, while OnEnable again follows the tree.
    root->SetActive(false);
    EXPECT_THAT(j, ElementsAre("r1.OnDisable", "r2.OnDisable", "c1.OnDisable"));
    j.clear();
    h.Frames(2);
    EXPECT_THAT(j, IsEmpty());  // no start, no updates while inactive

    root->SetActive(true);  // again: enable only, awake and start happen once
    h.Frames(1);
    EXPECT_THAT(j, ElementsAre("r1.OnEnable", "r2.OnEnable", "c1.OnEnable", "r1.Start", "c1.Start",
                               "r2.Start", "r1.Update", "c1.Update", "r2.Update", "r1.LateUpdate",
                               "c1.LateUpdate", "r2.LateUpdate"));
    j.clear();
    // Going off and on between two frames is not merged into nothing: both sets of calls are made,
    // but Start is not repeated.
    root->SetActive(false);
    root->SetActive(true);
    h.Frames(1);
    EXPECT_THAT(j, ElementsAre("r1.OnDisable", "r2.OnDisable", "c1.OnDisable", "r1.OnEnable", "r2.OnEnable",
                               "c1.OnEnable", "r1.Update", "c1.Update", "r2.Update", "r1.LateUpdate",
                               "c1.LateUpdate", "r2.LateUpdate"));
}

TEST(NodeLifecycle, SwitchingComponentOffCallsDisableAndStopsUpdates) {
    Journal j;
    AppHarness h;
    auto* root = mx::Node::Create("root");
    auto* rec = root->AddComponent<Recorder>(&j, "r", true);
    h.Frames(1);
    j.clear();
    // The frame that follows adds no Update to the journal. OnEnable later appears with no frame
    // after it, so switching on calls it directly.
    rec->enabled = false;
    h.Frames(1);
    rec->enabled = false;  // unchanged: no second call
    rec->enabled = true;
    EXPECT_THAT(j, ElementsAre("r.OnDisable", "r.OnEnable"));
}

// Destroys a target node from inside its Update and checks what the rest of the frame sees.
class Destroyer : public mx::Component {
public:
    explicit Destroyer(mx::Node* target) : target_(target) {}
    void Update() override {
        // Fires once per arming, so the test can let a normal frame pass first and choose the one
        // in which the target dies.
        if (!armed) return;
        armed = false;
        mx::Destroy(target_.Get());
        found_after_destroy = mx::Scene::Find("victim") != nullptr;
        alive_in_update = static_cast<bool>(target_);
    }
    void LateUpdate() override {
        // The guard keeps the flag false in frames before the kill, because found_after_destroy
        // starts out true.
        if (!found_after_destroy && alive_in_update) alive_in_late_update = static_cast<bool>(target_);
    }
    bool armed = false;
    // Starts with the failing value, as the flags below do, so the test cannot pass if Update
    // never gets to the destroy call.
    bool found_after_destroy = true;
    bool alive_in_update = false;
    bool alive_in_late_update = false;

private:
    mx::Weak<mx::Node> target_;
};

TEST(NodeLifecycle, DestroyWaitsForEndOfFrameThenDisablesAndDestroysParentFirst) {
    Journal j;
    AppHarness h;
    auto* victim = mx::Node::Create("victim");
    auto* child = mx::Node::Create("child", victim);
    auto* rec = victim->AddComponent<Recorder>(&j, "v", true);
    child->AddComponent<Recorder>(&j, "c", true);
    // Added after both recorders, so its Update runs last and theirs are already in the journal
    // when the victim is marked.
    auto* killer = mx::Node::Create("killer")->AddComponent<Destroyer>(victim);
    h.Frames(1);
    j.clear();

    mx::Weak<Recorder> weak_rec(rec);
    mx::Weak<mx::Node> weak_child(child);
    // Captures the weak reference by value, as a delayed callback would, and must ask for the
    // pointer again on each call.
    auto late_callback = [weak_rec] {
        if (auto* r = weak_rec.Get()) ++r->pokes;
    };

    killer->armed = true;
    h.Frames(1);
    EXPECT_FALSE(killer->found_after_destroy);  // lookups skip it at once
    EXPECT_TRUE(killer->alive_in_update);       // but it lives until the frame ends
    EXPECT_TRUE(killer->alive_in_late_update);
    // Their updates ran before the request (added earlier); no late update after it.
    EXPECT_THAT(
        j, ElementsAre("v.Update", "c.Update", "v.OnDisable", "c.OnDisable", "v.OnDestroy", "c.OnDestroy"));
    EXPECT_FALSE(weak_rec);
    EXPECT_FALSE(weak_child);
    EXPECT_EQ(weak_rec.Get(), nullptr);
    late_callback();  // does nothing, and touches no freed memory
    EXPECT_EQ(mx::Scene::FindRoot("victim"), nullptr);
}

TEST(NodeLifecycle, DestroyedComponentLeavesItsNode) {
    Journal j;
    AppHarness h;
    auto* node = mx::Node::Create("n");
    auto* a = node->AddComponent<Recorder>(&j, "a");
    node->AddComponent<Recorder>(&j, "b");
    h.Frames(1);
    j.clear();
    mx::Destroy(a);
    // The marked component still holds index 0 until the frame ends, so the survivor is found at
    // index 1.
    EXPECT_EQ(node->GetComponent<Recorder>(), node->GetComponentAt(1));  // skips the marked one
    h.Frames(1);
    EXPECT_THAT(j, ElementsAre("a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(node->ComponentCount(), 1u);
}

TEST(NodeLifecycle, NodeAddedInsideAnInactiveParentNeverAwakesUntilActive) {
    Journal j;
    AppHarness h;
    auto* parent = mx::Node::Create("p");
    parent->SetActive(false);
    auto* n = mx::Node::Create("n", parent);
    n->AddComponent<Recorder>(&j, "n");
    // The component was added under an inactive parent and so never got Awake; teardown calls are
    // made only for components that did.
    mx::Destroy(parent);
    h.Frames(1);
    EXPECT_THAT(j, IsEmpty());  // never awoken: no disable, no destroy call
}

class Thrower : public mx::Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST(NodeLifecycle, ExceptionInACallIsLoggedWithPathAndTheFrameGoesOn) {
    Journal j;
    AppHarness h;
    auto* root = mx::Node::Create("root");
    mx::Node::Create("bad", root)->AddComponent<Thrower>();
    mx::Node::Create("good", root)->AddComponent<Recorder>(&j, "g", true);
    h.Frames(2);
    // The thrower was added first, so its exception comes before the recorder's turn in each
    // frame. Two LateUpdate entries show that both frames still ran to the end.
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "[Node] Update threw in root/bad: boom"));
    EXPECT_EQ(std::count(j.begin(), j.end(), "g.LateUpdate"), 2);
}

TEST(SceneLookup, FindByPathSkipsNodesWaitingForDestroyButFindsInactiveOnes) {
    AppHarness h;
    auto* a = mx::Node::Create("a");
    auto* b = mx::Node::Create("b", a);
    auto* c = mx::Node::Create("c", b);
    b->SetActive(false);
    EXPECT_EQ(a->Find("b/c"), c);
    EXPECT_EQ(mx::Scene::Find("a/b/c"), c);
    EXPECT_EQ(mx::Scene::Find("a/b"), b);
    EXPECT_EQ(a->Find(""), a);
    // The misses cover an absent child, a path running past a leaf, an absent root, and a skipped
    // level: c lies under b, so a/c does not reach it.
    for (const char* miss : {"a/x", "a/b/c/d", "x", "a/c"}) EXPECT_EQ(mx::Scene::Find(miss), nullptr) << miss;

    auto* c2 = mx::Node::Create("c", b);  // same name, later sibling
    // No frame runs here. The marked node is passed over at once and the later sibling of the same
    // name answers instead.
    mx::Destroy(c);
    EXPECT_EQ(mx::Scene::Find("a/b/c"), c2);
    // Marking the root is enough to hide c2, although c2 was not destroyed itself.
    mx::Destroy(a);
    EXPECT_EQ(mx::Scene::Find("a/b/c"), nullptr);
    EXPECT_EQ(mx::Scene::FindRoot("a"), nullptr);
}

TEST(SceneLookup, FindObjectOfTypeTakesFirstLiveComponentOnAnActiveNode) {
    Journal j;
    AppHarness h;
    auto* hidden = mx::Node::Create("hidden");
    hidden->AddComponent<Recorder>(&j, "h");
    hidden->SetActive(false);
    auto* doomed = mx::Node::Create("doomed")->AddComponent<Recorder>(&j, "d");
    auto* live = mx::Node::Create("live")->AddComponent<Recorder>(&j, "l");
    mx::Destroy(doomed->node());
    // The two earlier candidates drop out for different reasons: one sits on an inactive node, the
    // other on a node waiting for destruction.
    EXPECT_EQ(mx::Scene::FindObjectOfType<Recorder>(), live);
    EXPECT_EQ(mx::Scene::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(mx::Scene::FindObjectOfType<Thrower>(), nullptr);
    // The search skips inactive nodes by default, even the one it starts from; passing true
    // includes them.
    EXPECT_EQ(hidden->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(hidden->GetComponentInChildren<Recorder>(true), nullptr);
}

TEST(SceneLookup, ClearKeepsPersistentRoots) {
    AppHarness h;
    auto* keep = mx::Node::Create("keep");
    keep->persistent = true;
    mx::Node::Create("go");
    mx::Scene::Clear();
    h.Frames(1);
    EXPECT_EQ(mx::Scene::RootCount(), 1u);
    EXPECT_EQ(mx::Scene::GetRoot(0), keep);
}

TEST(NodeTree, ReparentingFollowsActivityAndRefusesCycles) {
    Journal j;
    AppHarness h;
    auto* off = mx::Node::Create("off");
    off->SetActive(false);
    auto* on = mx::Node::Create("on");
    auto* n = mx::Node::Create("n", on);
    n->AddComponent<Recorder>(&j, "n");
    j.clear();
    // Moving under an inactive parent disables the component at once, though the node's own active
    // flag is untouched. That is why it is active again as soon as it becomes a root below.
    n->SetParent(off);
    EXPECT_THAT(j, ElementsAre("n.OnDisable"));
    EXPECT_EQ(off->GetChild(0), n);
    EXPECT_EQ(on->ChildCount(), 0u);

    off->SetParent(n);  // n is off's child: refused
    EXPECT_EQ(off->Parent(), nullptr);
    EXPECT_TRUE(mx::log::RecentContains("cannot put off under its own descendant off/n"));

    n->SetParent(nullptr);
    EXPECT_TRUE(n->ActiveInHierarchy());
    EXPECT_EQ(mx::Scene::FindRoot("n"), n);
}

TEST(NodeTree, SiblingOrder) {
    AppHarness h;
    auto* p = mx::Node::Create("p");
    auto* a = mx::Node::Create("a", p);
    auto* b = mx::Node::Create("b", p);
    auto* c = mx::Node::Create("c", p);
    // From a, b, c the first call gives c, a, b and the second c, b, a.
    c->SetAsFirstSibling();
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(p->GetChild(1), b);
    EXPECT_EQ(p->GetChild(2), a);
    // An index past the end is clamped to the last place, here 2 of three siblings.
    b->SetSiblingIndex(99);
    EXPECT_EQ(b->SiblingIndex(), 2);
}

TEST(NodeTransform, WorldPositionFollowsParentsAndKeepWorldHoldsIt) {
    AppHarness h;
    auto* parent = mx::Node::Create("parent");
    parent->position = {100, 0, 0};
    parent->rotation_z = 90;
    parent->scale = {2, 2, 1};
    auto* child = mx::Node::Create("child", parent);
    child->position = {10, 0, 0};
    // Scale, then rotation, then offset: (10, 0) doubles to (20, 0), turns by 90 degrees to (0,
    // 20) and moves to (100, 20).
    mx::Vec3 w = child->WorldPosition();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 20, 1e-4);
    mx::Vec2 back = parent->InverseTransformPoint(w.xy());
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    // The same steps undone: less the parent's position it is (0, -40), turned back (-40, 0), and
    // halved (-20, 0).
    child->SetWorldPosition({100, -40, 0});
    EXPECT_NEAR(child->position.x, -20, 1e-4);
    EXPECT_NEAR(child->position.y, 0, 1e-4);

    // Keeping the world placement means the node takes over its parent's rotation and scale as its
    // own, not just the position.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->position.x, 100, 1e-4);
    EXPECT_NEAR(child->position.y, -40, 1e-4);
    EXPECT_FLOAT_EQ(child->rotation_z, 90);
    EXPECT_FLOAT_EQ(child->scale.x, 2);
}

TEST(NodeTransform, AnchorsResolveRectSizeAndAnchoredPosition) {
    AppHarness h;
    auto* canvas = mx::Node::Create("canvas");
    canvas->size = {1000, 2000};
    auto* stretched = mx::Node::Create("stretched", canvas);
    stretched->anchor_min = {0, 0};
    stretched->anchor_max = {1, 1};
    stretched->size = {-20, -40};
    // With anchors apart, size is added to the anchored span: 1000 - 20 = 980 and 2000 - 40 =
    // 1960.
    EXPECT_EQ(stretched->RectSize(), mx::Vec2(980, 1960));

    auto* corner = mx::Node::Create("corner", canvas);
    corner->anchor_min = corner->anchor_max = {0, 0};
    corner->SetAnchoredPosition({50, 60});
    // The anchor corner lies at (-500, -1000) from the pivot, and adding (50, 60) gives (-450,
    // -940).
    EXPECT_EQ(corner->position.xy(), mx::Vec2(-450, -940));  // from the parent's centre pivot
    EXPECT_EQ(corner->AnchoredPosition(), mx::Vec2(50, 60));
}

}  // namespace
