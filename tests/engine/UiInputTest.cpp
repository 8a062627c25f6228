/*
 * Checks how touches find their way to UI controls: which graphic a tap reaches, how a press, drag
 * and release become a click or a scroll, and how masks, cameras and hand-overs change that.
 * Scenes are built inside an AppHarness, fed simulated pointer input and run for whole frames,
 * after which click counters, pressed state and content positions are compared. A press, move or
 * release is followed by a frame before its effect is checked. Positions are written in canvas
 * units about the centre and turned into screen points by ScreenOf.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestScene.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/AppHarness.hpp"
#include "support/UiTap.hpp"

using namespace mx;
using namespace uitest;

namespace {

// Two buttons of equal size on top of each other, each on its own canvas, with high over low. The
// buttons get pointers to the counters in this object, so it must stay where it is while they
// live.
struct TwoLayers {
    Node* low;
    Node* high;
    Button* a;
    Button* b;
    int a_clicks = 0;
    int b_clicks = 0;
    TwoLayers() {
        low = MakeCanvas("low", 10);
        high = MakeCanvas("high", 20);
        a = MakeButton(low, "a", {0, 0}, {400, 400}, &a_clicks);
        b = MakeButton(high, "b", {0, 0}, {400, 400}, &b_clicks);
    }
};

}  // namespace

TEST(UiInput, TheTapGoesToTheFirstTargetInReverseDrawingOrder) {
    struct Case {
        const char* what;
        std::function<void(TwoLayers&)> change;
        // Expected clicks on a and b; both 0 means b takes the touch without acting on it, or no
        // touch is handled at all.
        int want_a, want_b;
    };
    const Case cases[] = {
        {"higher order on top", [](TwoLayers&) {}, 0, 1},
        {"order beats hierarchy", [](TwoLayers& s) { s.high->SetAsFirstSibling(); }, 0, 1},
        {"equal orders: later in hierarchy on top",
         [](TwoLayers& s) {
             s.high->GetComponent<Canvas>()->sorting_order = 10;
             s.low->SetAsLastSibling();
         },
         1, 0},
        {"raycaster off lets it through",
         [](TwoLayers& s) { s.high->GetComponent<GraphicRaycaster>()->enabled = false; }, 1, 0},
        {"canvas switched off", [](TwoLayers& s) { s.high->GetComponent<Canvas>()->enabled = false; }, 1, 0},
        {"group not blocking",
         [](TwoLayers& s) { s.high->AddComponent<CanvasGroup>()->blocks_raycasts = false; }, 1, 0},
        {"group not interactable swallows the tap",
         [](TwoLayers& s) { s.high->AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
        {"not a raycast target",
         [](TwoLayers& s) { s.b->node()->GetComponent<Image>()->raycast_target = false; }, 1, 0},
        {"inactive node", [](TwoLayers& s) { s.b->node()->SetActive(false); }, 1, 0},
        {"button not interactable swallows the tap", [](TwoLayers& s) { s.b->interactable = false; }, 0, 0},
        {"event system off", [](TwoLayers&) { EventSystem::SetEnabled(false); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness app;
        TwoLayers s;
        c.change(s);
        TapAt(app, ScreenOf({0, 0}));
        EXPECT_EQ(s.a_clicks, c.want_a);
        EXPECT_EQ(s.b_clicks, c.want_b);
        // The switch is static and not part of the scene, so the case that turns it off has to be
        // undone.
        EventSystem::SetEnabled(true);
    }
}

TEST(UiInput, NestedCanvasWithOverrideSortingDrawsAtItsOwnOrder) {
    AppHarness app;
    int under = 0, over = 0, nested = 0;
    Node* base = MakeCanvas("base", 0);
    Node* inner = Node::Create("inner", base);
    // Starts without an override, so this canvas stands at its parent's order 0, below the middle
    // canvas at 50; at 100 with the override it comes out on top.
    auto* cv = inner->AddComponent<Canvas>();
    inner->AddComponent<GraphicRaycaster>();
    MakeButton(inner, "nested", {0, 0}, {200, 200}, &nested);
    Node* middle = MakeCanvas("middle", 50);
    MakeButton(middle, "middle_button", {0, 0}, {300, 300}, &over);
    MakeButton(base, "base_button", {0, 0}, {500, 500}, &under);

    TapAt(app, ScreenOf({0, 0}));
    EXPECT_EQ(over, 1) << "without override the nested canvas draws at its parent's order";
    cv->override_sorting = true;
    cv->sorting_order = 100;
    TapAt(app, ScreenOf({0, 0}));
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(under, 0);
}

TEST(UiInput, TapNodeByPathFindsTheNodesCentre) {
    AppHarness app;
    int clicks = 0;
    Node* c = MakeCanvas("screen", 0);
    MakeButton(c, "ok", {300, -500}, {100, 80}, &clicks);
    int other = 0;
    MakeButton(c, "cancel", {-300, -500}, {100, 80}, &other);
    EXPECT_TRUE(TapNode(app, "screen/ok"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 0);
}

TEST(UiInput, PressedStateFollowsThePointerAndReleaseOutsideDoesNotClick) {
    AppHarness app;
    int clicks = 0;
    Node* c = MakeCanvas("screen", 0);
    Button* b = MakeButton(c, "b", {0, 0}, {200, 200}, &clicks);
    auto* img = b->node()->GetComponent<Image>();

    app.Input().Press(ScreenOf({0, 0}));
    app.Frames(1);
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(img->GetTint(), b->pressed_color);
    // The button reaches 100 from its centre, so a point 400 above it is outside.
    app.Input().MoveTo(ScreenOf({0, 400}));
    app.Frames(1);
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(img->GetTint(), b->normal_color);
    app.Input().Release(ScreenOf({0, 400}));
    app.Frames(1);
    EXPECT_EQ(clicks, 0);

    // Out and back in again before the release still clicks (no scroll view takes the drag).
    app.Input().Press(ScreenOf({0, 0}));
    app.Frames(1);
    app.Input().MoveTo(ScreenOf({0, 400}));
    app.Frames(1);
    app.Input().MoveTo(ScreenOf({10, 10}));
    app.Frames(1);
    EXPECT_TRUE(b->IsPressed());
    app.Input().Release(ScreenOf({10, 10}));
    app.Frames(1);
    EXPECT_EQ(clicks, 1);

    b->interactable = false;
    app.Frames(1);
    EXPECT_EQ(img->GetTint(), b->disabled_color);
}

TEST(UiInput, AButtonDestroyedWhilePressedGetsNothingMore) {
    AppHarness app;
    int clicks = 0;
    Node* c = MakeCanvas("screen", 0);
    Button* b = MakeButton(c, "b", {0, 0}, {200, 200}, &clicks);
    app.Input().Press(ScreenOf({0, 0}));
    app.Frames(1);
    // The node goes while its press is still open; b is not read after this, as it belongs to that
    // node.
    Destroy(b->node());
    app.Frames(1);
    app.Input().Release(ScreenOf({0, 0}));
    app.Frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST(UiInput, TurningTheEventSystemOffCancelsThePress) {
    AppHarness app;
    int clicks = 0;
    Node* c = MakeCanvas("screen", 0);
    Button* b = MakeButton(c, "b", {0, 0}, {200, 200}, &clicks);
    app.Input().Press(ScreenOf({0, 0}));
    app.Frames(1);
    EventSystem::SetEnabled(false);
    // Read without a frame in between: switching off drops the press at once.
    EXPECT_FALSE(b->IsPressed());
    EventSystem::SetEnabled(true);
    app.Input().Release(ScreenOf({0, 0}));
    app.Frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST(UiInput, ListenersAreRemovedByHandleEvenWhileTheEventRuns) {
    UiEvent<> ev;
    int first = 0, second = 0;
    // Declared ahead of the first listener, which captures it by reference and reads it only when
    // invoked, after the second AddListener has filled it in.
    int id_second = 0;
    int id_first = ev.AddListener([&] {
        ++first;
        ev.RemoveListener(id_second);
    });
    id_second = ev.AddListener([&] { ++second; });
    ev.Invoke();  // the removal takes effect from the next call
    // The first call still runs both listeners; here only the first runs, and its second attempt
    // to remove the other finds nothing.
    ev.Invoke();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(ev.RemoveListener(id_first));
    EXPECT_FALSE(ev.RemoveListener(id_first));
    EXPECT_EQ(ev.ListenerCount(), 0u);
}

namespace {
// A 600 by 400 view over content 1400 high, which leaves 1000 to scroll. Content y runs from 200,
// at the top with normalized position 1, to 1200, at the bottom with 0. The button gets a pointer
// to clicks, so the object must not move.
struct ScrollScene {
    Node* canvas;
    ScrollRect* scroll;
    Node* content;
    Button* item;
    int clicks = 0;
    ScrollScene() {
        canvas = MakeCanvas("screen", 0);
        Image* view = MakePanel(canvas, "view", {0, 0}, {600, 400});
        view->node()->AddComponent<RectMask>();
        scroll = view->node()->AddComponent<ScrollRect>();
        content = Node::Create("content", view->node());
        content->size = {600, 1400};
        // With the pivot on the top edge, position.y is the height of the content's top in the
        // view, and growing y scrolls towards the end.
        content->pivot = {0.5f, 1};
        content->position = {0, 200, 0};  // top edge on the view's top edge
        scroll->content = content;
        scroll->horizontal = false;
        // Covers the upper half of the view at rest, from y 0 to 200, so a press at y 50 lands on
        // it.
        item = MakeButton(content, "item", {0, -100}, {600, 200}, &clicks);
    }
};
}  // namespace

TEST(UiInput, ADragPastTheThresholdScrollsInsteadOfClicking) {
    AppHarness app;
    ScrollScene s;
    EXPECT_FLOAT_EQ(s.scroll->GetVerticalNormalizedPosition(), 1.f);

    DragFromTo(app, ScreenOf({0, 50}), ScreenOf({0, 58}), 2);  // under the threshold: a tap
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FLOAT_EQ(s.content->position.y, 200);

    app.Input().Press(ScreenOf({0, 50}));
    app.Frames(1);
    // Five moves of 60 make 300, and the content goes from 200 to 500: the distance used up by the
    // threshold is not lost.
    for (int i = 1; i <= 5; ++i) {
        app.Input().MoveTo(ScreenOf({0, 50.f + 60.f * i}));
        app.Frames(1);
    }
    EXPECT_NEAR(s.content->position.y, 500, 0.5f) << "content follows the finger from the press point";
    EXPECT_GT(s.scroll->Velocity().y, 0);
    app.Input().Release(ScreenOf({0, 350}));
    app.Frames(1);
    EXPECT_EQ(s.clicks, 1);
    float after_release = s.content->position.y;
    app.Frames(10);
    EXPECT_GT(s.content->position.y, after_release) << "inertia carries on";

    // Never past the bottom: the view's bottom edge at most shows the content's bottom edge.
    DragFromTo(app, ScreenOf({0, -150}), ScreenOf({0, 900}), 3);
    app.Seconds(2);
    EXPECT_NEAR(s.content->position.y, 200 + 1000, 0.5f);
    EXPECT_FLOAT_EQ(s.scroll->GetVerticalNormalizedPosition(), 0.f);

    // Half way through the range: 200 + 0.5 * 1000.
    s.scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(s.content->position.y, 700, 0.5f);
}

TEST(UiInput, ContentThatFitsItsViewportKeepsItsPlace) {
    AppHarness app;
    ScrollScene s;
    s.content->size = {600, 300};
    // 300 of content in a view of 400 leaves no range, so neither a set position nor a drag moves
    // it.
    s.scroll->SetNormalizedPosition({0.3f, 0.3f});
    EXPECT_FLOAT_EQ(s.content->position.y, 200);
    DragFromTo(app, ScreenOf({0, 0}), ScreenOf({0, 150}), 3);
    EXPECT_FLOAT_EQ(s.content->position.y, 200);
}

TEST(UiInput, MaskedPartsOfAGraphicTakeNoTouches) {
    AppHarness app;
    ScrollScene s;
    int below = 0;
    Node* under = MakeCanvas("under", -1);
    // Fills the screen behind the scroll scene, so it gets what the view lets through.
    MakeButton(under, "under_button", {0, 0}, {1080, 1920}, &below);
    // The content runs 1000 px below the view; a tap there is outside the mask.
    TapAt(app, ScreenOf({0, -500}));
    EXPECT_EQ(below, 1);
    EXPECT_EQ(s.clicks, 0);
}

TEST(UiInput, CameraCanvasesUseTheUiCamerasWorldUnits) {
    AppHarness app;
    ASSERT_EQ(Camera::FindUiCamera(), nullptr);
    int clicks = 0;
    Node* c = MakeCanvas("screen", 0);
    c->GetComponent<Canvas>()->render_mode = RenderMode::ScreenSpaceCamera;
    MakeButton(c, "b", {200, 300}, {100, 100}, &clicks);
    TapAt(app, ScreenOf({200, 300}));
    EXPECT_EQ(clicks, 1);
    Camera* cam = Camera::FindUiCamera();
    ASSERT_NE(cam, nullptr) << "a default UI Camera is made on need";
    // 100 canvas units make one world unit, which puts the button at (200, 300) at world (2, 3).
    EXPECT_NEAR(c->LossyScale().x, 0.01f, 1e-6f);
    Vec3 world = Scene::Find("screen/b")->WorldPosition();
    EXPECT_NEAR(world.x, 2.0f, 1e-4f);
    EXPECT_NEAR(world.y, 3.0f, 1e-4f);
    Vec2 back = cam->WorldToScreenPoint(world);
    // The screen is 1080 by 1920 with its centre at (540, 960), so (200, 300) from there is (740,
    // 1260).
    EXPECT_NEAR(back.x, 740, 1e-3f);
    EXPECT_NEAR(back.y, 1260, 1e-3f);
    // Moving the camera moves the canvas with it: taps still land.
    cam->node()->position = {5, -5, 0};
    TapAt(app, ScreenOf({200, 300}));
    EXPECT_EQ(clicks, 2);
}

namespace {
// Hands every press it gets on to what lies beneath it (a touch-catching layer).
class PassOn final : public Component, public IPointerDownHandler {
public:
    int downs = 0;
    void OnPointerDown(PointerEventData& e) override {
        ++downs;
        // Hits come topmost first, and this layer is among them; without skipping its own subtree
        // it would hand the press back to itself. Only the first graphic outside it gets the
        // press, and with none the press stays here.
        for (Graphic* g : UiSystem::RaycastAll(e.position))
            if (!g->node()->IsChildOf(node())) {
                EventSystem::HandOver(e.pointer_id, g->node(), node());
                return;
            }
    }
};
}  // namespace

TEST(UiInput, RaycastAllListsEveryHitTopmostFirst) {
    AppHarness app;
    Node* back = MakeCanvas("back", 0);
    MakePanel(back, "under", {0, 0}, {400, 400});
    Node* front = MakeCanvas("front", 5);
    MakePanel(front, "middle", {0, 0}, {300, 300});
    MakePanel(front, "top", {0, 0}, {200, 200});
    // Spans x from 350 to 450, so the tested point misses it and its name must be absent.
    MakePanel(front, "aside", {400, 0}, {100, 100});
    std::vector<std::string> names;
    for (Graphic* g : UiSystem::RaycastAll(ScreenOf({0, 0}))) names.push_back(g->node()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"top", "middle", "under"}));
    EXPECT_EQ(UiSystem::Raycast(ScreenOf({0, 0}))->node()->name, "top");
    EXPECT_TRUE(UiSystem::RaycastAll(ScreenOf({-500, 800})).empty());
}

TEST(UiInput, AHandedOverPressReleasesAndClicksWhatItWasHandedTo) {
    AppHarness app;
    Node* canvas = MakeCanvas("screen", 0);
    int clicks = 0;
    Button* button = MakeButton(canvas, "button", {0, 0}, {300, 200}, &clicks);
    // Added after the button, so it lies on top, and it takes touches although its colour is fully
    // transparent.
    Image* layer = MakePanel(canvas, "layer", {0, 0}, {1080, 1920}, {0, 0, 0, 0});
    auto* pass = layer->node()->AddComponent<PassOn>();

    TapAt(app, ScreenOf({0, 0}));
    EXPECT_EQ(pass->downs, 1);
    EXPECT_EQ(clicks, 1) << "the control beneath gets the click at the release";

    // Pressed, the button looks pressed until the finger lifts; lifted off it, no click.
    app.Input().Press(ScreenOf({0, 0}));
    app.Frames(1);
    EXPECT_EQ(EventSystem::PressedNode(), button->node());
    EXPECT_TRUE(button->IsPressed());
    app.Input().MoveTo(ScreenOf({0, 400}));
    app.Frames(1);
    app.Input().Release();
    app.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());

    // A press on bare layer hands on to nothing and does no harm.
    TapAt(app, ScreenOf({400, 700}));
    EXPECT_EQ(pass->downs, 3);
    EXPECT_FALSE(EventSystem::HandOver(7, button->node(), nullptr)) << "no such finger";
}

TEST(UiInput, AnElasticViewGivesWayPastItsEndAndSpringsBack) {
    AppHarness app;
    ScrollScene s;
    s.scroll->movement_type = MovementType::Elastic;
    // Pulled 300 down past the top: it follows less and less.
    app.Input().Press(ScreenOf({0, 0}));
    app.Frames(1);
    for (int i = 1; i <= 6; ++i) {
        app.Input().MoveTo(ScreenOf({0, -50.f * static_cast<float>(i)}));
        app.Frames(1);
    }
    const float pulled = s.content->position.y;
    EXPECT_LT(pulled, 200);
    EXPECT_GT(pulled, 200 - 300) << "less than the finger's pull";
    app.Input().Release();
    app.Frames(1);
    // A spring with the elasticity (0.1 s) as its smoothing time: more than half way back
    // after it, settled on the bound soon after.
    app.Seconds(0.1);
    // Pulled to 50, say, the content has to be above 125 by now and must not overshoot 200.
    EXPECT_GT(s.content->position.y, pulled + (200 - pulled) * 0.5f);
    EXPECT_LE(s.content->position.y, 200);
    app.Seconds(0.5);
    EXPECT_FLOAT_EQ(s.content->position.y, 200);
    EXPECT_FLOAT_EQ(s.scroll->GetVerticalNormalizedPosition(), 1.f);

    // Clamped (the default) never leaves the bounds.
    ScrollScene c;
    DragFromTo(app, ScreenOf({0, 0}), ScreenOf({0, -300}), 5);
    EXPECT_FLOAT_EQ(c.content->position.y, 200);
}
