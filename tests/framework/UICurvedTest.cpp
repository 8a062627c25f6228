#include "framework/UICurved.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Node.hpp"
#include "engine/ui/Image.hpp"
#include "support/AppHarness.hpp"

namespace {

class UICurvedTest : public ::testing::Test {
protected:
    // A 200 x 100 panel with its pivot a quarter in from the left.
    mx::Image* Panel() {
        mx::Node* n = mx::Node::Create("panel");
        n->size = {200, 100};
        n->pivot = {0.25f, 0.5f};
        return n->AddComponent<mx::Image>();
    }
    AppHarness app;
};

TEST_F(UICurvedTest, RaisesEachVertexByTheCurveAcrossTheRect) {
    mx::Image* img = Panel();
    auto* bend = img->node()->AddComponent<UICurved>();
    bend->SetCurve(mx::Curve::Linear({{0, 0}, {0.5f, 1}, {1, 0.5f}}));
    const mx::Mesh& mesh = img->GetMesh();
    ASSERT_FALSE(mesh.vertices.empty());
    for (const mx::UiVertex& v : mesh.vertices) {
        // Left edge at x = -50 stays, the right edge at x = 150 rises half the height.
        float want_rise = v.position.x < 0 ? 0 : 50;
        float base = v.position.y - want_rise;
        EXPECT_TRUE(std::abs(base + 50) < 1e-3f || std::abs(base - 50) < 1e-3f)
            << v.position.x << ", " << v.position.y;
    }
    // A new curve rebuilds the mesh.
    bend->SetCurve(mx::Curve::Linear({{0, 1}, {1, 1}}));
    for (const mx::UiVertex& v : img->GetMesh().vertices)
        EXPECT_TRUE(std::abs(v.position.y - 50) < 1e-3f || std::abs(v.position.y - 150) < 1e-3f);
}

TEST_F(UICurvedTest, AFlatOrEmptyRectIsLeftAlone) {
    mx::Image* img = Panel();
    img->node()->size = {0, 100};
    img->node()->AddComponent<UICurved>()->SetCurve(mx::Curve::Linear({{0, 1}, {1, 1}}));
    ASSERT_FALSE(img->GetMesh().vertices.empty());
    for (const mx::UiVertex& v : img->GetMesh().vertices) EXPECT_NEAR(std::abs(v.position.y), 50, 1e-3f);
}

}  // namespace
