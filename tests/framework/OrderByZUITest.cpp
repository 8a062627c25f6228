/*
 * Checks that OrderByZUI sorts a node's children by falling z, and does so at intervals rather
 * than on each frame. The order is read back as one string of child names in index order, so a
 * single comparison covers the whole stack.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Node.hpp"
#include "framework/OrderByZUI.hpp"
#include "support/AppHarness.hpp"

namespace {

std::string Order(const mx::Node* parent) {
    std::string names;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) names += parent->GetChild(i)->name;
    return names;
}

}  // namespace

TEST(OrderByZUI, RestacksByDepthEveryQuarterSecondKeepingTiesInOrder) {
    AppHarness app;
    mx::Node* background = mx::Node::Create("background");
    const std::pair<const char*, float> children[] = {{"a", 0}, {"b", 5}, {"c", 5}, {"d", 20}, {"e", -3}};
    for (const auto& [name, z] : children) mx::Node::Create(name, background)->position.z = z;
    background->AddComponent<OrderByZUI>();
    app.Frames(1);
    EXPECT_EQ(Order(background), "dbcae") << "deepest first; b and c keep their order";
    background->Find("a")->position.z = 30;
    app.Seconds(0.1);
    EXPECT_EQ(Order(background), "dbcae") << "not before a quarter second";
    // 0.1 s and then 0.2 s pass the quarter second, so a, now at 30, goes ahead of d at 20.
    app.Seconds(0.2);
    EXPECT_EQ(Order(background), "adbce");
}
