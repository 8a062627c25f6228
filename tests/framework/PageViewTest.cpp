// The page view: page scales by distance, snapping after a slow or a gliding release, the
// index operations at and past the ends, taps on pages; and the zoomable area: zoom about
// a point, the pinch, and the automatic zooms.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/UIEmpty.hpp"
#include "framework/UIPageItem.hpp"
#include "framework/UIPageView.hpp"
#include "framework/UIZoomableRect.hpp"
#include "support/AppHarness.hpp"
#include "support/UiTap.hpp"
#include "engine/UiTestScene.hpp"

namespace {

using uitest::MakeCanvas;
using uitest::ScreenOf;

class CountingPage final : public UIPageItem {
public:
    int selects = 0, unselects = 0, joins = 0;
    void OnSelect() override { ++selects; }
    void UnSelect() override { ++unselects; }
    void JoinClick() override { ++joins; }
};

// `count` pages of `width` side by side in a view of the same width, centred on screen.
struct Pages {
    UIPageView* view = nullptr;
    std::vector<CountingPage*> pages;
    std::vector<int> changed;

    Pages(int count, float width, bool buttons = false) {
        mx::Node* canvas = MakeCanvas("screen", 0);
        mx::Node* v = mx::Node::Create("view", canvas);
        v->size = {width, 600};
        v->AddComponent<UIEmpty>();
        mx::Node* content = mx::Node::Create("content", v);
        content->anchor_min = content->anchor_max = {0, 0.5f};
        content->pivot = {0, 0.5f};
        content->size = {width * static_cast<float>(count), 600};
        for (int i = 0; i < count; ++i) {
            mx::Node* p = mx::Node::Create("page_" + std::to_string(i), content);
            p->anchor_min = p->anchor_max = {0, 0.5f};
            p->position = {width * (0.5f + static_cast<float>(i)), 0, 0};
            p->size = {width * 0.8f, 500};
            p->AddComponent<mx::Image>();
            if (buttons) p->AddComponent<mx::Button>();
            pages.push_back(p->AddComponent<CountingPage>());
        }
        view = v->AddComponent<UIPageView>();
        view->content = content;
        listen = view->PageChanged.Add([this](int i) { changed.push_back(i); });
    }
    float Scale(int i) const { return pages[static_cast<std::size_t>(i)]->node()->scale.x; }

    ListenerHandle listen;
};

class PageViewTest : public ::testing::Test {
protected:
    PageViewTest() { mx::EventSystem::SetEnabled(true); }
    AppHarness h;
};

TEST_F(PageViewTest, PagesShrinkWithTheirDistanceFromTheCentre) {
    // Pages 200 apart: distances 0, 200, 400, .. 1000 at the first page.
    Pages p(6, 200);
    p.view->Init(0);
    const float expected[] = {1, 0.79f, 0.58f, 0.58f, 0.58f, 0.58f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(p.Scale(i), expected[i], 1e-4f) << "page " << i;
    EXPECT_EQ(p.changed, (std::vector<int>{0}));
    EXPECT_EQ(p.pages[0]->selects, 1);
    EXPECT_EQ(p.pages[3]->unselects, 1);

    // Halfway between pages 2 and 3 both are 100 away: the first is nearest.
    int nearest = -1;
    auto near = p.view->PageUpdateChanged.Add([&](int i) { nearest = i; });
    p.view->SetHorizontalNormalizedPosition(2.5f / 5);
    EXPECT_NEAR(p.Scale(2), 1 - 0.42f * 0.25f, 1e-4f);
    EXPECT_NEAR(p.Scale(3), p.Scale(2), 1e-4f);
    EXPECT_EQ(nearest, 2);
}

TEST_F(PageViewTest, IndexOperationsAtAndPastTheEnds) {
    Pages p(4, 300);
    p.view->Init(0);
    p.changed.clear();
    int calls = 0;
    auto count = [&] { ++calls; };

    EXPECT_FALSE(p.view->SetIndex(-1, true, count, 0.2f));
    EXPECT_FALSE(p.view->SetIndex(4, true, count, 0.2f));
    EXPECT_EQ(p.view->PageIndex, 0);

    // Already there: at once, without an animation.
    EXPECT_TRUE(p.view->SetIndex(0, true, count, 0.2f));
    EXPECT_EQ(p.changed, (std::vector<int>{0}));
    EXPECT_EQ(calls, 1);

    EXPECT_TRUE(p.view->PreviousPage(count)) << "the first page is picked again";
    EXPECT_EQ(p.changed.size(), 2u);
    EXPECT_EQ(calls, 2);

    EXPECT_TRUE(p.view->NextPage(count));
    EXPECT_EQ(p.view->PageIndex, 1);
    EXPECT_EQ(calls, 2) << "an animated move reports at its end";
    h.Seconds(0.25);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(p.changed.back(), 1);
    EXPECT_NEAR(p.view->GetHorizontalNormalizedPosition(), 1.f / 3, 1e-4f);

    EXPECT_TRUE(p.view->SetIndex(3, false, count, 0.2f));
    EXPECT_NEAR(p.view->GetHorizontalNormalizedPosition(), 1, 1e-4f);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(p.view->NextPage(count)) << "nothing past the last page";
    EXPECT_EQ(p.view->PageIndex, 3);
    EXPECT_EQ(calls, 4);

    // One page has nowhere to go; none can take no index.
    Pages one(1, 300);
    one.view->Init(0);
    EXPECT_FLOAT_EQ(one.view->GetNormalizedX(0), 0);
    Pages none(0, 300);
    none.view->Init(0);
    EXPECT_FALSE(none.view->SetIndex(0, true, {}, 0.2f));
    EXPECT_EQ(none.view->GetIndex(0), nullptr);
}

TEST_F(PageViewTest, TapsOnPages) {
    Pages p(3, 400, /*buttons=*/true);
    p.view->Init(1);
    h.Frames(1);
    const int joins_before = p.pages[1]->joins;
    TapAt(h, ScreenOf({0, 0}));
    EXPECT_EQ(p.pages[1]->joins, joins_before + 1) << "a tap on the page shown";
    EXPECT_EQ(p.view->PageIndex, 1);
    EXPECT_NEAR(p.view->GetHorizontalNormalizedPosition(), 0.5f, 1e-4f) << "and the view stays";

    // A tap on the neighbour peeking in at the edge turns to it.
    p.view->SetHorizontalNormalizedPosition(0.5f + 0.2f);  // page 2 now 240 from the centre
    const int selects = p.pages[2]->selects;
    TapAt(h, ScreenOf({200, 0}));
    EXPECT_EQ(p.view->PageIndex, 2);
    h.Seconds(0.25);
    EXPECT_NEAR(p.view->GetHorizontalNormalizedPosition(), 1, 1e-4f);
    EXPECT_EQ(p.pages[2]->selects, selects + 1) << "the page reached is marked";
}

TEST_F(PageViewTest, ASlowReleaseSnapsAtOnceAndAFastOneAfterItsGlide) {
    Pages p(5, 400);
    p.view->Init(0);
    h.Frames(1);

    // Slow: 120 units over a second, held still before the release.
    const mx::Vec2 from = ScreenOf({0, 0});
    h.Input().Press(from);
    for (int i = 1; i <= 60; ++i) {
        h.Input().MoveTo(from + mx::Vec2{-2.f * static_cast<float>(i), 0});
        h.Frames(1);
    }
    h.Frames(10);
    h.Input().Release();
    h.Frames(1);
    EXPECT_FALSE(p.view->_isUnderInertia);
    h.Seconds(0.3);
    EXPECT_EQ(p.view->PageIndex, 0) << "120 of 400 units: back to the first page";
    EXPECT_EQ(p.changed.back(), 0);

    // Fast: 600 units in five frames, let go moving.
    DragFromTo(h, from, from + mx::Vec2{-600, 0}, 5);
    ASSERT_TRUE(p.view->_isUnderInertia);
    int nearest_at_stop = -1;
    auto track = p.view->PageUpdateChanged.Add([&](int i) { nearest_at_stop = i; });
    ASSERT_TRUE(h.RunUntil([&] { return !p.view->_isUnderInertia; }, 5, "the glide to slow down"));
    EXPECT_LT(std::abs(p.view->Velocity().x), UIPageView::StopDeltaX);
    const int target = p.view->PageIndex;
    EXPECT_EQ(target, nearest_at_stop) << "the page nearest the centre when it slowed";
    EXPECT_GE(target, 2);
    h.Seconds(0.3);
    EXPECT_EQ(p.changed.back(), target);
    EXPECT_NEAR(p.view->GetHorizontalNormalizedPosition(), p.view->GetNormalizedX(target), 1e-3f);
    EXPECT_EQ(p.pages[static_cast<std::size_t>(target)]->selects, 1 + (target == 0));
}

// A 600 x 400 area in the middle of the screen, zoomable between 1 and 3.
struct Zoomable {
    UIZoomableRect* zoom = nullptr;
    mx::Node* target = nullptr;
    explicit Zoomable(float min = 1, float max = 3) {
        mx::Node* canvas = MakeCanvas("screen", 0);
        target = mx::Node::Create("map", canvas);
        target->size = {600, 400};
        target->AddComponent<mx::Image>();
        zoom = target->AddComponent<UIZoomableRect>();
        zoom->MinSize = min;
        zoom->MaxSize = max;
    }
    // Where a point of the target's own rect shows on screen.
    mx::Vec2 OnScreen(mx::Vec2 local) const {
        const mx::Vec2 w = target->TransformPoint(local);
        return mx::UiSystem::WorldToScreen(target, {w.x, w.y, 0});
    }
    mx::Vec2 LocalUnder(mx::Vec2 screen) const {
        return target->InverseTransformPoint(mx::UiSystem::ScreenToWorld(target, screen).xy());
    }
};

TEST_F(PageViewTest, ZoomAboutAPointKeepsWhatLiesUnderIt) {
    Zoomable z;
    h.Frames(1);
    // The content point under the finger, from the rect's lower-left corner (the pivot,
    // and with it the local origin, moves as it zooms).
    auto content_under = [&](mx::Vec2 screen) {
        const mx::Vec2 local = z.LocalUnder(screen);
        return mx::Vec2{local.x + z.target->pivot.x * 600, local.y + z.target->pivot.y * 400};
    };
    auto on_screen = [&](mx::Vec2 content) {
        return z.OnScreen({content.x - z.target->pivot.x * 600, content.y - z.target->pivot.y * 400});
    };
    const mx::Vec2 points[] = {ScreenOf({0, 0}), ScreenOf({-250, 150}), ScreenOf({120, -180})};
    for (const mx::Vec2& p : points) {
        const mx::Vec2 content = content_under(p);
        for (float size : {2.3f, 1.4f, 3.f}) {
            z.zoom->DoScale(p, size);
            const mx::Vec2 same = on_screen(content);
            EXPECT_NEAR(same.x, p.x, 0.5f) << "the same content point, at " << size;
            EXPECT_NEAR(same.y, p.y, 0.5f);
            EXPECT_FLOAT_EQ(z.target->scale.x, size);
        }
    }
}

TEST_F(PageViewTest, PinchNeedsTwoFingersAndStopsAtTheLimits) {
    Zoomable z;
    h.Frames(1);
    auto& in = h.Input();
    // One finger drags: nothing.
    DragFromTo(h, ScreenOf({0, 0}), ScreenOf({150, 0}), 5);
    EXPECT_FLOAT_EQ(z.target->scale.x, 1);

    // Two fingers moving apart: larger, up to the maximum and no further.
    in.Press(0, ScreenOf({-50, 0}));
    h.Frames(1);
    in.Press(1, ScreenOf({50, 0}));
    h.Frames(1);
    float last = 1;
    for (int i = 1; i <= 40; ++i) {
        in.MoveTo(0, ScreenOf({-50.f - 10.f * static_cast<float>(i), 0}));
        in.MoveTo(1, ScreenOf({50.f + 10.f * static_cast<float>(i), 0}));
        h.Frames(1);
        EXPECT_GE(z.target->scale.x, last);
        last = z.target->scale.x;
    }
    EXPECT_FLOAT_EQ(z.target->scale.x, 3);
    in.Release(0);
    h.Frames(1);
    in.Release(1);
    h.Frames(1);
}

TEST_F(PageViewTest, AutomaticZooms) {
    Zoomable z;
    h.Frames(1);
    z.zoom->ZoomTo(ScreenOf({100, 50}));
    h.Seconds(0.5);
    EXPECT_GT(z.target->scale.x, 1);
    EXPECT_LT(z.target->scale.x, 3) << "the whole range takes a second";
    h.Seconds(0.6);
    EXPECT_FLOAT_EQ(z.target->scale.x, 3);

    // At the maximum already: ZoomTo does nothing; ZoomToCenter still centres, in 0.3 s.
    const mx::Vec2 before = z.target->AnchoredPosition();
    z.zoom->ZoomTo(ScreenOf({-100, 0}));
    h.Seconds(0.2);
    EXPECT_EQ(z.target->AnchoredPosition(), before);
    // A content point, measured from the rect's corner (the local origin moves with the pivot).
    auto local_of = [&](mx::Vec2 content) {
        return mx::Vec2{content.x - z.target->pivot.x * 600, content.y - z.target->pivot.y * 400};
    };
    const mx::Vec2 corner{50, 350};
    const mx::Vec2 w = z.target->TransformPoint(local_of(corner));
    z.zoom->ZoomToCenter({w.x, w.y, 0});
    h.Seconds(0.15);
    EXPECT_GT((z.OnScreen(local_of(corner)) - ScreenOf({0, 0})).Length(), 1.f) << "still on its way";
    h.Seconds(0.2);
    const mx::Vec2 at = z.OnScreen(local_of(corner));
    EXPECT_NEAR(at.x, 540, 0.5f);
    EXPECT_NEAR(at.y, 960, 0.5f);
    EXPECT_FLOAT_EQ(z.target->scale.x, 3);

    // Equal limits: no range to zoom through (one warning); the centring still runs.
    Zoomable flat(2, 2);
    h.Frames(1);
    flat.zoom->ZoomTo(ScreenOf({0, 0}));
    h.Seconds(0.5);
    EXPECT_FLOAT_EQ(flat.target->scale.x, 1);
    EXPECT_TRUE(AppHarness::LogContains("is not above MinSize"));
    const mx::Vec2 fw = flat.target->TransformPoint({100, 100});
    flat.zoom->ZoomToCenter({fw.x, fw.y, 0});
    h.Seconds(0.31);
    EXPECT_FLOAT_EQ(flat.target->scale.x, 2);
}

}  // namespace
