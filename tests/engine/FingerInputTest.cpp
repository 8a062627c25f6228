#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.hpp"
#include "engine/Input.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "support/AppHarness.hpp"
#include "support/UiTap.hpp"

using namespace mx;
using namespace uitest;

namespace {

// Writes every pointer event it gets as "kind:finger".
class Probe final : public Component,
                    public IPointerClickHandler,
                    public IInitializePotentialDragHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
public:
    std::vector<std::string> log;
    bool own_threshold = false;
    Vec2 begin_at;

    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        if (own_threshold) e.use_drag_threshold = false;
    }
    void OnBeginDrag(PointerEventData& e) override {
        begin_at = e.position;
        Note("begin", e);
    }
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }

private:
    void Note(const char* kind, const PointerEventData& e) {
        log.push_back(std::string(kind) + ":" + std::to_string(e.pointer_id));
    }
};

struct ProbeScene {
    Node* canvas = MakeCanvas("screen", 0);
    Probe* left;
    Probe* right;
    ProbeScene() {
        left = MakePanel(canvas, "left", {-300, 0}, {300, 300})->node()->AddComponent<Probe>();
        right = MakePanel(canvas, "right", {300, 0}, {300, 300})->node()->AddComponent<Probe>();
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(FingerInput, TouchesListFingersInPressOrderWithTheirPhases) {
    AppHarness app;
    auto& in = app.Input();
    in.Press(0, {10, 10});
    in.Press(3, {50, 50});  // next frame: one press or release per frame
    app.Frames(1);
    ASSERT_EQ(Input::Touches().size(), 1u);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(Input::PointerDown());
    app.Frames(1);
    ASSERT_EQ(Input::Touches().size(), 2u);
    EXPECT_EQ(Input::Touches()[0].finger_id, 0);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::Touches()[1].finger_id, 3);
    EXPECT_TRUE(Input::FingerDown(3));

    in.MoveTo(3, {60, 45});
    app.Frames(1);
    const Touch& moved = Input::Touches()[1];
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(moved.delta.x, 10);
    EXPECT_FLOAT_EQ(moved.delta.y, -5);

    // A lifted finger leaves the list in the frame it goes up, its place still readable.
    in.Release(0, {20, 20});
    app.Frames(1);
    ASSERT_EQ(Input::Touches().size(), 1u);
    EXPECT_EQ(Input::Touches()[0].finger_id, 3);
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 20);
    // Pressed again, it comes after the finger that stayed down.
    in.Press(0, {30, 30});
    app.Frames(1);
    ASSERT_EQ(Input::Touches().size(), 2u);
    EXPECT_EQ(Input::Touches()[1].finger_id, 0);
}

TEST(FingerInput, WithMultiTouchEachFingerPressesOnItsOwn) {
    AppHarness app;
    ProbeScene s;
    auto& in = app.Input();
    const Vec2 left = ScreenOf({-300, 0}), right = ScreenOf({300, 0});

    // A tap of finger 0 while finger 1 taps elsewhere: each panel gets its own click.
    in.Press(0, left);
    in.Press(1, right);
    in.Release(1);
    in.Release(0, left);
    app.Frames(6);
    EXPECT_EQ(s.left->log, (Log{"click:0"}));
    EXPECT_EQ(s.right->log, (Log{"click:1"}));

    // A drag of finger 2, with finger 0 tapping the other panel mid-drag: neither disturbs
    // the other.
    in.Press(2, left);
    app.Frames(1);
    in.Press(0, right);
    in.MoveTo(2, left + Vec2{40, 0});
    app.Frames(1);
    in.Release(0);
    in.MoveTo(2, left + Vec2{60, 0});
    app.Frames(1);
    in.Release(2);
    app.Frames(1);
    EXPECT_EQ(s.left->log, (Log{"click:0", "begin:2", "click:2", "end:2"}));
    EXPECT_EQ(s.right->log, (Log{"click:1", "click:0"}));
}

TEST(FingerInput, WithMultiTouchOffOneFingerCountsAtATime) {
    AppHarness app;
    ProbeScene s;
    auto& in = app.Input();
    in.SetMultiTouchEnabled(false);
    const Vec2 left = ScreenOf({-300, 0}), right = ScreenOf({300, 0});

    // Finger 1 lands while finger 0 is down: it is left out until it lifts, moves included.
    in.Press(0, left);
    app.Frames(1);
    in.Press(1, right);
    app.Frames(1);
    EXPECT_EQ(Input::Touches().size(), 1u);
    EXPECT_FALSE(Input::FingerHeld(1));
    in.MoveTo(1, right + Vec2{80, 0});
    in.Release(1);
    in.Release(0, left);
    app.Frames(4);
    EXPECT_EQ(s.left->log, (Log{"click:0"}));
    EXPECT_TRUE(s.right->log.empty());

    // With nothing held, any finger counts again; switched back on, two count together.
    in.Press(1, right);
    in.Release(1);
    app.Frames(2);
    EXPECT_EQ(s.right->log, (Log{"click:1"}));
    in.SetMultiTouchEnabled(true);
    in.Press(0, left);
    in.Press(1, right);
    app.Frames(2);
    EXPECT_EQ(Input::Touches().size(), 2u);
}

TEST(FingerInput, DragBeginsPastTenPixelsUnlessTheHandlerTakesTheThreshold) {
    struct Case {
        float distance;
        bool own_threshold;
        bool drags;
    };
    const Case cases[] = {{10, false, false}, {11, false, true}, {1, true, true}, {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " px, own threshold " << c.own_threshold);
        AppHarness app;
        ProbeScene s;
        s.left->own_threshold = c.own_threshold;
        const Vec2 from = ScreenOf({-300, 0});
        DragFromTo(app, from, from + Vec2{0, c.distance}, 1);
        bool began = !s.left->log.empty() && s.left->log.front() == "begin:0";
        EXPECT_EQ(began, c.drags);
        if (began) {
            EXPECT_FLOAT_EQ(s.left->begin_at.y, from.y + c.distance);
        }
    }
}

TEST(FingerInput, ANonInteractableCanvasGroupKeepsEventsFromItsHandlers) {
    AppHarness app;
    ProbeScene s;
    auto* group = s.left->node()->AddComponent<CanvasGroup>();
    group->interactable = false;
    TapAt(app, ScreenOf({-300, 0}));
    DragFromTo(app, ScreenOf({-300, 0}), ScreenOf({-200, 0}));
    EXPECT_TRUE(s.left->log.empty());
    group->interactable = true;
    TapAt(app, ScreenOf({-300, 0}));
    EXPECT_EQ(s.left->log, (Log{"click:0"}));
}

TEST(FingerInput, APressHeldWhenAnAppEndsIsForgottenByTheNext) {
    // Two apps made one after the other in the same place: the second may sit at the very
    // address of the first, and must still start with no press in progress.
    for (int run = 0; run < 2; ++run) {
        AppHarness app;
        ProbeScene s;
        const Vec2 left = ScreenOf({-300, 0});
        if (run == 0) {
            app.Input().Press(0, left);
            app.Frames(2);  // ends with finger 0 still down
            continue;
        }
        TapAt(app, left);
        EXPECT_EQ(s.left->log, (Log{"click:0"}));
    }
}
