/*
 * Checks two free functions that work on a node rather than on one component: stopping the
 * routines of its components, and removing a component by type. The tests look on from outside,
 * through counters and a string that routines and components write to by raw pointer, so those
 * locals are declared before the app and outlive it. Both functions must also accept a null node.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Node.hpp"
#include "engine/Routine.hpp"
#include "support/AppHarness.hpp"

namespace {

class Host : public mx::Component {};
class Other : public mx::Component {
public:
    std::string* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) *destroyed += "other;";
    }
};

// Counts the end of a routine's frame, whether the routine ran through or was destroyed while
// suspended, because the destructor runs in both cases.
struct Guard {
    int* released;
    ~Guard() { ++*released; }
};

mx::Routine Holds(int* released, int* finished) {
    Guard g{released};
    co_await mx::WaitSeconds(1);
    ++*finished;
}

}  // namespace

TEST(ComponentHelpers, StoppingEveryRoutineOnANodeReachesEachComponentButNotTheChildren) {
    int released = 0, finished = 0;
    AppHarness app;
    mx::Node* node = mx::Node::Create("board");
    mx::Node* child = mx::Node::Create("pile", node);
    auto* a = node->AddComponent<Host>();
    auto* b = node->AddComponent<Other>();
    auto* c = child->AddComponent<Host>();
    a->StartRoutine(Holds(&released, &finished));
    a->StartRoutine(Holds(&released, &finished));
    b->StartRoutine(Holds(&released, &finished));
    c->StartRoutine(Holds(&released, &finished));
    mx::StopAllRoutines(node);
    // The count can reach 3 only if StartRoutine ran each body as far as its wait, since before
    // that there is no Guard to destroy.
    EXPECT_EQ(released, 3);
    EXPECT_EQ(a->RunningRoutineCount() + b->RunningRoutineCount(), 0u);
    app.Seconds(1.5);
    EXPECT_EQ(finished, 1) << "only the child's routine ran on";
    mx::StopAllRoutines(nullptr);
}

TEST(ComponentHelpers, RemovingAComponentByTypeTakesTheFirstOfThatTypeOnly) {
    std::string destroyed;
    AppHarness app;
    mx::Node* node = mx::Node::Create("card");
    node->AddComponent<Host>();
    auto* first = node->AddComponent<Other>();
    auto* second = node->AddComponent<Other>();
    first->destroyed = second->destroyed = &destroyed;
    EXPECT_TRUE(mx::RemoveComponent<Other>(node));
    EXPECT_EQ(node->GetComponent<Other>(), second) << "gone from lookups at once";
    EXPECT_TRUE(destroyed.empty()) << "destroyed at the end of the frame";
    app.Frames(1);
    EXPECT_EQ(destroyed, "other;");
    EXPECT_NE(node->GetComponent<Host>(), nullptr);
    EXPECT_FALSE(mx::RemoveComponent<Other>(nullptr));
    mx::Node* bare = mx::Node::Create("bare");
    EXPECT_FALSE(mx::RemoveComponent<Other>(bare));
}
