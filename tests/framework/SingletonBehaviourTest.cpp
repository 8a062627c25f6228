/*
 * Checks the life of a component that exists once per app: Get reuses an instance already placed
 * in the scene, and otherwise makes one on a persistent root node named after TypeName. Destroying
 * the node or calling Dispose clears the stored instance, and the next Get makes a new one.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "framework/SingletonBehaviour.hpp"
#include "support/AppHarness.hpp"

namespace {

class ReefKeeper : public SingletonBehaviour<ReefKeeper> {
public:
    static constexpr std::string_view TypeName = "ReefKeeper";
};

TEST(SingletonBehaviour, HandPlacedInstanceIsReusedAndANewOneFollowsItsDestruction) {
    AppHarness h;
    auto* placed = mx::Node::Create("ui")->AddComponent<ReefKeeper>();
    EXPECT_EQ(ReefKeeper::Get(), placed);
    EXPECT_EQ(ReefKeeper::Get(), placed);
    EXPECT_EQ(mx::Scene::FindRoot("ReefKeeper"), nullptr);  // nothing made

    mx::Destroy(placed->node());
    // Destruction is carried out at the end of a frame, so one must pass before the instance is
    // gone.
    h.Frames(1);
    EXPECT_FALSE(ReefKeeper::HasInstance());  // the destruction hook emptied it
    ReefKeeper* made = ReefKeeper::Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->node()->name, "ReefKeeper");
    EXPECT_EQ(made->node()->Parent(), nullptr);
    EXPECT_TRUE(made->node()->persistent);
    EXPECT_EQ(ReefKeeper::Get(), made);

    mx::Scene::Clear();  // a scene change keeps it
    h.Frames(1);
    EXPECT_EQ(ReefKeeper::Get(), made);
}

TEST(SingletonBehaviour, DisposeForgetsAtOnceAndTheNextGetMakesAnother) {
    AppHarness h;
    mx::Weak<ReefKeeper> first(ReefKeeper::Get());
    ReefKeeper::Dispose();
    EXPECT_FALSE(ReefKeeper::HasInstance());
    ReefKeeper* second = ReefKeeper::Get();  // the first still waits for the end of the frame
    EXPECT_NE(second, first.Get());
    h.Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(ReefKeeper::Get(), second);
    // The disposed instance and its successor existed side by side for a while; only the successor
    // may remain.
    EXPECT_EQ(mx::Scene::FindObjectsOfType<ReefKeeper>().size(), 1u);
}

}  // namespace
