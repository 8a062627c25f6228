/*
 * Checks UI built from JSON templates and by hand, using a headless app as the clock. The first
 * test goes from JSON text to a parsed template, to an instantiated node tree, and then to a tap
 * that reaches the button's listener. The other two step the app so that tweens advance and unused
 * textures are dropped, since neither shows a result until time or a frame has passed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "UiTestScene.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/UiComponents.hpp"
#include "engine/ui/UiTweens.hpp"
#include "support/AppHarness.hpp"
#include "support/UiTap.hpp"

using namespace mx;

TEST(UiTemplate, ScreensBuiltFromTemplatesDrawAndTakeTaps) {
    AppHarness app;
    // Component types are registered before the template that names them is parsed.
    RegisterUiComponents();
    // The root has no name in the JSON, so it goes by the "dialog" passed to Parse, and its copy
    // is found below as "dialog(Clone)".
    auto tpl = Template::Parse(R"({
      "components": [{"type": "Canvas", "sorting_order": 2800, "render_mode": "camera"},
                     {"type": "CanvasScaler"}, {"type": "GraphicRaycaster"}, {"type": "CanvasGroup", "alpha": 0.5}],
      "children": [{"name": "ok", "rect": {"position": [100, -200], "size": [300, 120]},
        "components": [{"type": "Image", "color": "#FF0000", "image_type": "sliced"},
                       {"type": "Button", "target_graphic": {"ref": "ok"}, "pressed_color": [0.5, 0.5, 0.5]}],
        "children": [{"name": "text", "components": [
          {"type": "Label", "text": "确定", "font_size": 30, "alignment": "MiddleCenter"},
          {"type": "Outline", "effect_distance": [2, 2]}]}]}]})",
                               "dialog");
    ASSERT_NE(tpl, nullptr);
    Node* copy = tpl->Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Canvas>()->sorting_order, 2800);
    EXPECT_EQ(copy->GetComponent<Canvas>()->render_mode, RenderMode::ScreenSpaceCamera);
    auto* label = copy->Find("ok/text")->GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "确定");
    EXPECT_EQ(label->GetAlignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(copy->Find("ok/text")->GetComponent<Outline>()->GetEffectDistance(), (Vec2{2, 2}));
    EXPECT_EQ(copy->Find("ok")->GetComponent<Image>()->GetType(), ImageType::Sliced);
    auto* button = copy->Find("ok")->GetComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(TapNode(app, "dialog(Clone)/ok"));
    EXPECT_EQ(clicks, 1);
}

TEST(UiTemplate, FadeShortcutsTweenGroupsAndGraphics) {
    AppHarness app;
    Node* c = uitest::MakeCanvas("c", 0);
    auto* group = c->AddComponent<CanvasGroup>();
    Image* img = uitest::MakePanel(c, "p", {0, 0}, {10, 10});
    group->alpha = 0;
    DOFade(group, 1, 0.5f).SetEase(Ease::Linear);
    DOColor(img, {0, 0, 1, 1}, 0.5f);
    // Half of a 0.5 second linear fade from 0 to 1 gives 0.5. The tolerance allows for whole
    // frames.
    app.Seconds(0.25);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    // 0.25 + 0.3 = 0.55 seconds is past the end, so the values must now be exact.
    app.Seconds(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(img->GetColor(), (Color{0, 0, 1, 1}));
    DOFade(img, 0, 1);
    Destroy(img);
    app.Seconds(1.2);  // the tween of a destroyed image stops quietly
}

TEST(UiTemplate, TexturesGoWhenTheirSpriteIsNoLongerHeld) {
    AppOptions options;
    options.offscreen = true;
    AppHarness app(options);
    ASSERT_NE(app.App().Renderer(), nullptr);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    // The shared pointer's deleter frees the surface along with its last holder.
    auto sprite = std::make_shared<const Sprite>("tmp", std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface));
    Node* c = uitest::MakeCanvas("c", 0);
    Image* img = uitest::MakePanel(c, "p", {0, 0}, {10, 10});
    img->SetSprite(sprite);
    app.Frames(1);
    // The count is compared with itself later, so other cached textures do not matter.
    std::size_t with = TextureCache::Count();
    EXPECT_GE(with, 1u);
    img->SetSprite(std::shared_ptr<const Sprite>());
    sprite.reset();  // the last holder (a bundle's cache, in the game) lets go
    app.Frames(1);
    EXPECT_EQ(TextureCache::Count(), with - 1);
}
