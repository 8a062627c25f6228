/*
 * Checks widgets that draw or react to touch: labels that swap colour and effects when grayed, a
 * raycast area without a mesh of its own, and a frame rate readout. The tests build nodes under an
 * AppHarness, drive the widget through its calls or through harness time, and read the result from
 * the components beside it.
 */
#include <gtest/gtest.h>

#include "engine/Node.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/Shadow.hpp"
#include "framework/UIEmpty.hpp"
#include "framework/UIForceRenderRate.hpp"
#include "framework/UIGrayLabel.hpp"
#include "framework/UILabel.hpp"
#include "framework/UIRaycasts.hpp"
#include "support/AppHarness.hpp"

namespace {

const mx::Color kRed{1, 0, 0, 1};

TEST(WidgetGrayLabel, SwapsColourAndShadowSetsBothWays) {
    AppHarness h;
    mx::Node* n = mx::Node::Create("text");
    // The node stays inactive while the colours and both shadow lists are filled in, so activation
    // alone must turn the gray set off and leave the normal set on.
    n->SetActive(false);
    n->AddComponent<mx::Label>()->SetColor(kRed);
    mx::Node* shadows = mx::Node::Create("shadows", n);
    auto* grayShadow = shadows->AddComponent<mx::Shadow>();
    auto* normalShadow = mx::Node::Create("normal", n)->AddComponent<mx::Shadow>();
    auto* gray = n->AddComponent<UIGrayLabel>();
    gray->gray_color = mx::Color{0.2f, 0.2f, 0.2f, 1};
    gray->GrayShadows = {grayShadow};
    gray->NormalShadows = {normalShadow};
    n->SetActive(true);
    EXPECT_FALSE(grayShadow->enabled);
    EXPECT_TRUE(normalShadow->enabled);

    gray->SetGray(true);
    EXPECT_FLOAT_EQ(n->GetComponent<mx::Label>()->GetColor().r, 0.2f);
    EXPECT_TRUE(grayShadow->enabled);
    EXPECT_FALSE(normalShadow->enabled);
    gray->SetGray(false);
    EXPECT_FLOAT_EQ(n->GetComponent<mx::Label>()->GetColor().r, 1.0f);
    EXPECT_FALSE(grayShadow->enabled);
    EXPECT_TRUE(normalShadow->enabled);
}

TEST(WidgetLabel, GrayTurnsOffTheTextEffects) {
    AppHarness h;
    mx::Node* n = mx::Node::Create("text");
    auto* text = n->AddComponent<mx::Label>();
    text->SetColor(kRed);
    auto* outline = n->AddComponent<mx::Outline>();
    auto* gray = n->AddComponent<UILabel>();
    gray->SetGray(true);
    // No gray colour is set here, so 0.5 is the shade UILabel brings itself. The return to 1.0
    // further down shows that it remembers the red it replaced.
    EXPECT_FLOAT_EQ(text->GetColor().r, 0.5f);
    EXPECT_FALSE(outline->enabled);
    gray->SetGray(false);
    EXPECT_FLOAT_EQ(text->GetColor().r, 1.0f);
    EXPECT_TRUE(outline->enabled);
}

TEST(WidgetRaycasts, TouchesHitOnlyInsideChildTargets) {
    AppHarness h;
    mx::Node* area = mx::Node::Create("area");
    area->SetActive(false);
    mx::Node* child = mx::Node::Create("child", area);
    // The child lies 200 along x, so {220, 10} is 20 and 10 from its origin and hits, while {0, 0}
    // misses.
    child->position = {200, 0, 0};
    auto* target = child->AddComponent<UIEmpty>();
    auto* raycasts = area->AddComponent<UIRaycasts>();
    area->SetActive(true);
    EXPECT_TRUE(raycasts->HitTest({220, 10}));
    EXPECT_FALSE(raycasts->HitTest({0, 0}));
    target->raycast_target = false;
    EXPECT_FALSE(raycasts->HitTest({220, 10}));
    EXPECT_TRUE(raycasts->GetMesh().Empty());
    EXPECT_TRUE(target->GetMesh().Empty());
}

TEST(WidgetForceRenderRate, ShowsFramesPerSecondEveryHalfSecond) {
    AppHarness h;
    auto* fps = mx::Node::Create("fps")->AddComponent<UIForceRenderRate>();
    // 0.4 s is short of the half second, so the text is still empty; 0.2 s more makes 0.6 and
    // passes it. The figure after the prefix is left open.
    h.RealSeconds(0.4);
    EXPECT_EQ(fps->GetText(), "");
    h.RealSeconds(0.2);
    EXPECT_EQ(fps->GetText().rfind("FPS: ", 0), 0u);
}

}  // namespace
