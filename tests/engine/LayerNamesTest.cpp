/*
 * Assigns a layer by name to a tree of three nodes and checks that a name that isn't known is
 * refused with a warning.
 */
#include <gtest/gtest.h>

#include "engine/LayerNames.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "support/AppHarness.hpp"

TEST(LayerNames, ANamedLayerReachesTheWholeTreeAndAnUnknownNameChangesNothing) {
    AppHarness app;
    mx::Node* root = mx::Node::Create("aquarium");
    mx::Node* leaf = mx::Node::Create("fin", mx::Node::Create("fish", root));
    EXPECT_TRUE(mx::LayerNames::SetLayerRecursively(root, "aquarium_layer"));
    EXPECT_EQ(root->layer, 8);
    EXPECT_EQ(leaf->layer, 8);
    // A space instead of the underscore is enough to miss; the layer set before stays.
    EXPECT_FALSE(mx::LayerNames::SetLayerRecursively(root, "aquarium layer"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "\"aquarium layer\""));
    EXPECT_EQ(leaf->layer, 8);
    EXPECT_EQ(mx::LayerNames::NameToLayer("Default"), 0);
    EXPECT_EQ(mx::LayerNames::NameToLayer("UI"), 5);
}
