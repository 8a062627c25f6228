/*
 * Checks that a skeleton below a faded node is fully transparent after 0.55 s of a 1 s fade.
 * Tweens are cleared before the harness goes, as they can outlive it.
 */
#include <gtest/gtest.h>

#include "engine/Node.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/TweenManager.hpp"
#include "framework/UIExtensions.hpp"
#include "support/AppHarness.hpp"

TEST(UIExtensionsFade, SkeletonGraphicsTakeHalfTheTimeAsTextsDo) {
    AppHarness app;
    mx::Node* fish = mx::Node::Create("fish");
    auto* art = mx::Node::Create("skeleton", fish)->AddComponent<mx::SkeletalGraphic>();
    UIExtensions::DOGraphicFade(fish, 1, 0, 1);
    app.Seconds(0.55);
    EXPECT_FLOAT_EQ(art->GetAlpha(), 0) << "done at half the fade";
    mx::TweenManager::Get().Clear();
}
