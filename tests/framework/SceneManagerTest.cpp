/*
 * Drives the stacks of the default, front and back layers through opening, closing, hiding and
 * setting aside, and checks draw orders, state notifications and who receives taps and the back
 * key. A call changes the stack at once, while effects and the destruction of old screens run on
 * over later frames. The tests therefore check the stack right after the call and then advance
 * time with h.Seconds before they look at the settled state. Screens are made from the fixture
 * templates, and listeners record their state names in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Weak.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/SceneFixture.hpp"

namespace {

using Strings = std::vector<std::string>;

class SceneManagerTest : public SceneFixture {
protected:
    MySceneManager* def() { return MySceneManager::GetDefault(); }

    // Draw orders in stack order, bottom screen first.
    static std::vector<int> Orders(MySceneManager* m) {
        std::vector<int> out;
        for (BaseScene* s : m->GetScenes()) out.push_back(s->GetLayer());
        return out;
    }
    // A screen object whose notifications are traced from its very first one.
    std::shared_ptr<Strings> Traced(const std::string& file, mx::Node*& object) {
        // The listener is attached before the manager sees the object, which is what lets the
        // trace include "Opening". The template's root must carry a BaseScene, because the result
        // of GetComponent is used unchecked.
        object = Make(file);
        return Trace(object->GetComponent<BaseScene>());
    }
    // Registers a catcher behind every layer: true when the key fell through all of them.
    std::shared_ptr<int> FallThrough() {
        // Shared with the handler, so the counter stays valid for as long as the handler is
        // registered, even after the test has let go of it.
        auto hits = std::make_shared<int>(0);
        EscapeInputHelper::Append(
            [hits] {
                ++*hits;
                return true;
            },
            100);
        return hits;
    }
    // Presses the back key and runs two frames, so that the handlers have had their turn before
    // the caller checks anything.
    void Back() {
        h.Input().PressBack();
        h.Frames(2);
    }
};

// A screen that plays its own opening: records being asked and ends it at once.
class CustomScene : public BaseScene {
public:
    int asked = 0;
    // Calls done before it returns, so the screen is already "Opened" when the opening call comes
    // back to the test.
    bool CustomizeOpenEffect(std::function<void()> done, float) override {
        ++asked;
        done();
        return true;
    }
};

}  // namespace

TEST_F(SceneManagerTest, StackOrdersFlagsAndTheShowBack) {
    BaseScene* a = Navigate(def(), "base_screen.prefab");
    BaseScene* b = Pop(def(), "dialog_a.prefab");
    BaseScene* c = Pop(def(), "dialog_b.prefab");
    // Each pop-up without a hide effect is placed 300 above the screen below it: 2800, then 3100,
    // then 3400.
    EXPECT_EQ(Orders(def()), (std::vector<int>{2800, 3100, 3400}));
    EXPECT_EQ((std::vector<bool>{a->IsPopScene, b->IsPopScene, c->IsPopScene}),
              (std::vector<bool>{false, true, true}));
    h.Seconds(1);

    float shown_with = -1;
    // Attached only after everything has settled, so the trace holds just what closing c causes on
    // b.
    auto trace = Trace(b);
    // A show effect must call done in the end, here through DelayEffect, or b would not get from
    // "Showing" to "Showed".
    SceneEffect show = [&](BaseScene* s, float d, std::function<void()> done) {
        shown_with = d;
        SceneEffects::DelayEffect(s, d, std::move(done));
    };
    EXPECT_TRUE(def()->Close(c, Out(), show, {}));
    // The show effect is started inside Close itself, with a duration of 0.2 s; no frame has run
    // yet.
    EXPECT_FLOAT_EQ(shown_with, 0.2f);
    EXPECT_EQ(Orders(def()), (std::vector<int>{2800, 3100}));
    h.Seconds(1);
    EXPECT_EQ(*trace, (Strings{"Showing", "Showed"}));
    EXPECT_TRUE(b->Available());

    // The raise over the screen below when a hide effect is given: 50 over a base, 10 over a pop-up.
    BaseScene* d = Pop(def(), "dialog_b.prefab", Out());
    // The usual step of 300 above b at 3100 gives 3400, and the hide effect adds 10 because b is
    // itself a pop-up.
    EXPECT_EQ(d->GetLayer(), 3400 + 10);
    EXPECT_EQ(Orders(def())[1], 3100);
}

TEST_F(SceneManagerTest, CloseRefusesScreensOutsideTheStackAndEmptyStacksAreQuiet) {
    BaseScene* a = Navigate(def(), "base_screen.prefab");
    BaseScene* front = Navigate(MySceneManager::GetFront(), "front_screen.prefab");
    // The screen is open, but in the front layer's stack; a manager closes only screens of its
    // own.
    EXPECT_FALSE(def()->Close(front));
    EXPECT_FALSE(def()->Close(nullptr));
    EXPECT_EQ(def()->GetTopScene(), a);
    EXPECT_EQ(MySceneManager::GetBack()->GetTopScene(), nullptr);
    EXPECT_EQ(MySceneManager::GetBack()->GetDownScene(), nullptr);
    MySceneManager::GetBack()->Close({}, {}, {}, 0.8f);  // nothing to close
    EXPECT_TRUE(def()->Close<BaseScene>());
    EXPECT_EQ(def()->SceneCount(), 0);
}

TEST_F(SceneManagerTest, NavigationEmptiesTheStackAtOnceAndOldScreensGoAfterTheirEffects) {
    Navigate(def(), "base_screen.prefab");
    Pop(def(), "dialog_a.prefab");
    Pop(def(), "dialog_b.prefab");
    h.Seconds(1);
    // Weak references, because the nodes are destroyed during the test and plain pointers could
    // not be asked whether they still exist.
    std::vector<mx::Weak<mx::Node>> old;
    for (BaseScene* s : def()->GetScenes()) old.emplace_back(s->node());

    BaseScene* fresh = Navigate(def(), "front_screen.prefab");
    EXPECT_EQ(def()->GetScenes(), (std::vector<BaseScene*>{fresh}));
    // The new screen plus the three old ones: they have left the stack but are still in the node
    // tree until their effects end.
    EXPECT_EQ(def()->GetScenesInHierarchy().size(), 4u) << "the old ones still close";
    for (auto& w : old) EXPECT_TRUE(w);
    h.Seconds(0.3);
    for (auto& w : old) EXPECT_TRUE(w) << "the close effect takes 0.4 s";
    // Now 0.6 s in all, past the 0.4 s effect, so the old nodes must be gone.
    h.Seconds(0.3);
    for (auto& w : old) EXPECT_FALSE(w);
    EXPECT_EQ(def()->GetScenesInHierarchy().size(), 1u);
}

TEST_F(SceneManagerTest, UnknownTemplateOpensNothing) {
    Navigate(def(), "base_screen.prefab");
    // A successful Navigation would empty the stack. A failed one must leave it as it was, which
    // the count of 1 at the end confirms.
    EXPECT_EQ(def()->Navigation<BaseScene>("no_such_screen.prefab"), nullptr);
    EXPECT_EQ(def()->Popup<BaseScene>("no_such_dialog"), nullptr);
    EXPECT_TRUE(AppHarness::LogContains("no_such_screen.prefab"));
    EXPECT_EQ(def()->SceneCount(), 1);
}

TEST_F(SceneManagerTest, HideEffectsDecideWhatStaysVisibleBelow) {
    BaseScene* a = Navigate(def(), "base_screen.prefab");
    h.Seconds(1);
    Pop(def(), "dialog_a.prefab");  // no hide effect
    h.Seconds(1);
    EXPECT_TRUE(a->node()->ActiveSelf());
    // The state still moves to "Hided" without a hide effect; the node just stays active, so the
    // screen remains visible behind the pop-up.
    EXPECT_EQ(a->SceneState, "Hided");

    BaseScene* b = Navigate(def(), "base_screen.prefab");
    h.Seconds(1);
    // Stands for whatever a hide effect may leave behind. Showing the screen again must put the
    // position back to zero and the scale back to one.
    b->node()->position = {30, 40, 0};
    b->node()->scale = {0.5f, 0.5f, 1};
    BaseScene* pop =
        def()->Popup<BaseScene>(Make("dialog_a.prefab"), In(), {}, &SceneEffects::ColorFadeOutEffect, 0.8f);
    h.Seconds(1);
    EXPECT_FALSE(b->node()->ActiveSelf()) << "a fade-out hide deactivates the screen";
    def()->Close(pop, Out(), {}, {});
    // No show effect was given, so the screen is back at once, before another frame runs.
    EXPECT_TRUE(b->node()->ActiveSelf());
    EXPECT_EQ(b->node()->position, mx::Vec3{});
    EXPECT_EQ(b->node()->scale, (mx::Vec3{1, 1, 1}));
}

TEST_F(SceneManagerTest, QuickCloseOfAPopupLeavesTheScreenBelowShown) {
    BaseScene* b = Navigate(def(), "base_screen.prefab");
    h.Seconds(1);
    BaseScene* pop =
        def()->Popup<BaseScene>(Make("dialog_a.prefab"), In(), {}, &SceneEffects::ColorFadeOutEffect, 0.8f);
    h.Seconds(0.1);  // the hide is still fading
    def()->Close(pop, Out(), {}, {});
    h.Seconds(1);
    // If the interrupted fade still ran to its end, it would deactivate b after the close had
    // already shown it.
    EXPECT_TRUE(b->node()->ActiveSelf());
    EXPECT_EQ(b->SceneState, "Showed");
}

TEST_F(SceneManagerTest, StayDownSetsScreensAsideAndStayNormalBringsThemBack) {
    BaseScene* base = Navigate(def(), "base_screen.prefab");
    BaseScene* a = Pop(def(), "dialog_a.prefab");
    BaseScene* b = Pop(def(), "dialog_b.prefab");
    h.Seconds(1);
    auto base_trace = Trace(base);
    // The stack goes from base, a, b to base alone. The named screen b ends up in neither list,
    // while a, which lay between it and the bottom, waits in hidings.
    def()->StayDownScene(b, Out());
    EXPECT_EQ(def()->GetScenes(), (std::vector<BaseScene*>{base}));
    EXPECT_EQ(def()->hidings, (std::vector<BaseScene*>{a}));
    h.Seconds(1);
    BaseScene* c = Pop(def(), "dialog_b.prefab");
    h.Seconds(1);
    def()->StayNormalScene({});
    // The screen set aside returns on top of c, which was opened in the meantime, and not to its
    // old place.
    EXPECT_EQ(def()->GetScenes(), (std::vector<BaseScene*>{base, c, a}));
    EXPECT_TRUE(def()->hidings.empty());
    EXPECT_EQ(base_trace->back(), "Hiding") << "the bottom screen hears of it";
}

TEST_F(SceneManagerTest, PopupOverAnEmptyLayerHidesNothing) {
    mx::Node* object = nullptr;
    auto trace = Traced("dialog_a.prefab", object);
    BaseScene* s = def()->Popup<BaseScene>(object, In(), Out(), Out(), 0.8f);
    h.Seconds(1);
    // With no screen below, the hide effect has nothing to act on, and the new screen gets only
    // its own two notifications.
    EXPECT_EQ(*trace, (Strings{"Opening", "Opened"}));
    EXPECT_TRUE(s->IsPopScene);
}

TEST_F(SceneManagerTest, CustomOpeningIsAskedOnlyWithAnEffect) {
    mx::Node* with = Make("dialog_a.prefab");
    auto* custom = with->AddComponent<CustomScene>();
    // The template brings its own BaseScene; it is removed so that CustomScene is the screen
    // component of this node.
    mx::Destroy(with->GetComponent<BaseScene>());
    def()->Navigation<CustomScene>(with, In(), {}, 0.8f);
    EXPECT_EQ(custom->asked, 1);
    EXPECT_EQ(custom->SceneState, "Opened") << "its own effect ended at once";

    mx::Node* without = Make("dialog_a.prefab");
    auto* plain = without->AddComponent<CustomScene>();
    def()->Popup<CustomScene>(without, {}, {}, {}, 0.8f);
    // With an empty open effect the screen is not asked for its own opening, and the manager uses
    // a short delay instead.
    EXPECT_EQ(plain->asked, 0);
    EXPECT_EQ(plain->SceneState, "Opening");
    h.Seconds(0.1);
    EXPECT_EQ(plain->SceneState, "Opened") << "the plain 0.02 s delay";
}

TEST_F(SceneManagerTest, CloseDuringOpeningFinishesTheOpeningFirst) {
    mx::Node* object = nullptr;
    auto trace = Traced("dialog_a.prefab", object);
    BaseScene* d = def()->Navigation<BaseScene>(object, In(), Out(), 0.8f);
    auto fell = FallThrough();
    // A few frames put the close in the middle of the opening, which the next check makes sure of.
    h.Frames(3);
    ASSERT_EQ(d->SceneState, "Opening");
    def()->Close(d, Out(), {}, {});
    // "Opened" is sent inside Close, ahead of "Closing", so listeners that pair the two opening
    // states are not left with half a pair.
    EXPECT_EQ(*trace, (Strings{"Opening", "Opened", "Closing"}));
    EXPECT_TRUE(EscapeInputHelper::IsBusying());
    Back();
    h.Seconds(0.2);
    EXPECT_EQ(*fell, 0) << "the back key waits for the close";
    h.Seconds(0.5);
    EXPECT_EQ(*trace, (Strings{"Opening", "Opened", "Closing", "Closed"}));
    EXPECT_FALSE(EscapeInputHelper::IsBusying());
}

TEST_F(SceneManagerTest, BackKeyGoesToTheTopScreenOfTheHighestLayer) {
    auto fell = FallThrough();
    h.Frames(1);
    Back();
    EXPECT_EQ(*fell, 1) << "all layers empty: nobody takes it";

    BaseScene* back = Navigate(MySceneManager::GetBack(), "base_screen.prefab");
    BaseScene* mid = Navigate(def(), "dialog_a.prefab");
    int back_calls = 0, mid_calls = 0;
    back->OnEscClick = [&] { ++back_calls; };
    mid->OnEscClick = [&] { ++mid_calls; };
    Back();
    EXPECT_EQ(mid_calls + back_calls, 0) << "effects running: the key is muted";
    h.Seconds(1);
    Back();
    EXPECT_EQ(mid_calls, 1);

    // Returns the token of this lock. The raycaster stays off until the same token is handed back,
    // so a token that is not known releases nothing.
    const std::string lock = mid->AppendGraphicRaycaster();
    Back();
    EXPECT_EQ(mid_calls, 1) << "a locked top screen swallows the key";
    EXPECT_EQ(back_calls, 0);
    mid->DeleteGraphicRaycaster("unknown token");
    EXPECT_FALSE(mid->GetGraphicRaycaster());
    mid->DeleteGraphicRaycaster(lock);
    EXPECT_TRUE(mid->GetGraphicRaycaster());

    def()->Close(mid, {}, {}, {});
    h.Seconds(0.5);
    Back();
    EXPECT_EQ(back_calls, 1) << "default layer empty: the back layer takes it";
    // Still the single hit from the start of the test: once a screen was open, no press got past
    // the layers.
    EXPECT_EQ(*fell, 1);
}

TEST_F(SceneManagerTest, EscapeButtonPressesTheCloseButtonOnlyWhenItCan) {
    BaseScene* dialog = Navigate(def(), "dialog_a.prefab");
    h.Seconds(1);
    // The back key reaches this button when the screen has no OnEscClick handler set.
    mx::Node* ok = dialog->node()->Find("main_canvas/root/ok_button");
    auto clicks = CountClicks(ok);
    auto fell = FallThrough();
    Back();
    EXPECT_EQ(*clicks, 1);
    ok->GetComponent<mx::Button>()->interactable = false;
    Back();
    // Made pressable again, so that in the next press being inactive is the only thing that stops
    // the click.
    ok->GetComponent<mx::Button>()->interactable = true;
    ok->SetActive(false);
    Back();
    EXPECT_EQ(*clicks, 1);
    EXPECT_EQ(*fell, 0) << "the layer still takes the key";
}

TEST_F(SceneManagerTest, TapsReachOnlyTheTopScreenAndNotDuringItsOpening) {
    BaseScene* hub = Navigate(def(), "base_screen.prefab");
    h.Seconds(1);
    auto hub_clicks = CountClicks(hub->node()->Find("main_canvas/root/hub_button"));
    Tap(hub->node()->Find("main_canvas/root/hub_button"));
    EXPECT_EQ(*hub_clicks, 1);

    BaseScene* dialog = Pop(def(), "dialog_a.prefab");
    mx::Node* ok = dialog->node()->Find("main_canvas/root/ok_button");
    auto ok_clicks = CountClicks(ok);
    // Tap runs only three frames, far less than the opening takes, so the effect is still going on
    // afterwards.
    Tap(ok);
    EXPECT_EQ(*ok_clicks, 0) << "a tap during the opening is swallowed";
    h.Seconds(1);
    Tap(ok);
    EXPECT_EQ(*ok_clicks, 1);
    Tap(hub->node()->Find("main_canvas/root/hub_button"));
    EXPECT_EQ(*hub_clicks, 1) << "the dimming swallows taps meant for the hub";
}

namespace {

TEST_F(SceneManagerTest, ClosingTheTopScreenLowersItsOrderByOneWhileItCloses) {
    Navigate(def(), "base_screen.prefab");
    BaseScene* pop = Pop(def(), "dialog_a.prefab");
    h.Seconds(1);
    const int order = pop->GetLayer();
    // The close will destroy the screen, so this is checked each time before pop is used again.
    mx::Weak<BaseScene> closing = pop;
    // A slow close effect keeps it on screen: it must draw under what opens in its place.
    def()->Close(&SceneEffects::ScaleFadeOutEffect, {}, {}, 0.8f);
    ASSERT_TRUE(closing);
    // From 3100 down to 3099, which leaves 3100 free for a screen opened in its place.
    EXPECT_EQ(pop->GetLayer(), order - 1);
    h.Seconds(0.2);
    ASSERT_TRUE(closing);
    EXPECT_EQ(pop->GetLayer(), order - 1);
}

}  // namespace
