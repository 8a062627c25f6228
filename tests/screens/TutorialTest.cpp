// Button tutorials: the hole over the button, touches only through it, the back key and
// scrolling held, the reminder form, and an end that runs once however it comes; the
// help pages and the picture help screen.

#include <gtest/gtest.h>


#include <cmath>
#include <fstream>
#include <sstream>

#include "ScreenFixture.hpp"
#include "engine/Template.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/HoleMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIPageView.hpp"
#include "screens/BaseTutorial.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/TutorialHelper.hpp"
#include "screens/TutorialScene.hpp"
#include "support/UiTap.hpp"

namespace {

// Parses a prefab from the test fixtures, with the file name passed along as the template's name.
// The file isn't checked, so a wrong name hands the parser an empty text.
std::shared_ptr<const mx::Template> Fixture(const std::string& file) {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/screens/fixtures/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return mx::Template::Parse(text.str(), file);
}

// Puts up a host screen with three buttons and runs tutorials over it. Clicks that reach a button
// are noted by name in clicks, and each tutorial's end adds one to finished, so a test can tell
// who took a touch and whether an end ran once, twice or not at all.
class TutorialTest : public ScreenTest {
protected:
    TutorialTest() {
        host = MySceneManager::GetDefault()->Navigation<BaseScene>(
            Fixture("tutorial_host.prefab")->Instantiate(), {}, {}, 0.8f);
        h.Frames(1);
        // The name is captured by value and points to a string literal, so the listeners stay
        // valid after the loop. They also hold this, which is why the screens must go before the
        // fixture does.
        for (const char* name : {"target", "other", "list/viewport/content/item"})
            At(host, std::string("main_canvas/root/") + name)
                ->GetComponent<mx::Button>()
                ->onClick.AddListener([this, name] { clicks.push_back(name); });
    }
    // The screens go while this fixture's counters still exist: a running tutorial ends then.
    ~TutorialTest() override {
        MySceneManager::GetDefault()->Clear({});
        h.Frames(2);
    }
    static bool TutorialKeyHeld() {
        // rfind with position 0 can match only at the very start, so this asks whether a key
        // begins with the prefix. Keys that others hold under different names are ignored.
        for (const std::string& key : EscapeInputHelper::Get()->Busys())
            if (key.rfind("escape_busy_", 0) == 0) return true;
        return false;
    }
    // The path is used unchecked, so the name must exist in the host prefab and carry a Button.
    mx::Button* Button(const std::string& name) {
        return At(host, "main_canvas/root/" + name)->GetComponent<mx::Button>();
    }
    TutorialInfo Info(const std::string& name = "target") {
        TutorialInfo info;
        info.tutorial_button = Button(name);
        info.finish_action = [this] { ++finished; };
        return info;
    }
    // Gives the first child of the tutorial canvas, or null when the canvas is missing or empty;
    // tests use that null to see that the mask has gone. With two tutorials running it finds only
    // one of the masks.
    mx::Node* Mask() {
        mx::Node* canvas = host->node()->Find("tutorial_canvas");
        return canvas && canvas->ChildCount() > 0 ? canvas->GetChild(0) : nullptr;
    }
    mx::HoleMask* Hole() { return Mask() ? Mask()->GetComponent<mx::HoleMask>() : nullptr; }
    bool TapButton(const std::string& name) { return Tap(At(host, "main_canvas/root/" + name)); }

    // Set by the constructor and not cleared when a test closes the screen, so it must not be used
    // after that.
    BaseScene* host = nullptr;
    std::vector<std::string> clicks;
    int finished = 0;
};

TEST_F(TutorialTest, TheHoleClosesInOnTheButtonAndOnlyItTakesTouches) {
    TutorialInfo info = Info();
    info.string_message_label = "Tap here";
    TutorialHelper::StartButtonTutorial(std::move(info));
    EXPECT_TRUE(TutorialHelper::tutorial);
    ASSERT_NE(Hole(), nullptr);
    // Read before any frame has run, so this is the size the hole starts from.
    EXPECT_GT(Hole()->GetWidth(), 900) << "from the whole screen";
    h.Seconds(0.6);
    // The hole ends at 0.9 of the button's size: 200 by 100 gives 180 by 90.
    EXPECT_NEAR(Hole()->GetWidth(), 180, 0.5);
    EXPECT_NEAR(Hole()->GetHeight(), 90, 0.5);
    EXPECT_NE(Mask()->Find("tutorial_dialog_ui(Clone)"), nullptr);
    EXPECT_NE(Mask()->Find("tutorial_arrow_ui(Clone)"), nullptr);

    EXPECT_TRUE(TutorialKeyHeld()) << "the back key is held";
    // A true result says only that the tap was made; whether the button got it is seen in clicks,
    // which stays empty here.
    ASSERT_TRUE(TapButton("other"));
    EXPECT_TRUE(clicks.empty()) << "the dark part takes the touch";
    ASSERT_TRUE(TapButton("target"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"target"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(TutorialHelper::tutorial);
    EXPECT_FALSE(TutorialKeyHeld());
    // The flag and the back key are free as soon as the click has been handled, while the mask
    // node is given one frame to disappear.
    h.Frames(1);
    EXPECT_EQ(Mask(), nullptr);
    ASSERT_TRUE(TapButton("other"));
    EXPECT_EQ(clicks.back(), "other");
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialTest, AButtonInAScrollListHoldsTheListUntilTheEnd) {
    auto* list = At(host, "main_canvas/root/list")->GetComponent<mx::ScrollRect>();
    TutorialHelper::StartButtonTutorial(Info("list/viewport/content/item"));
    // Both directions are switched off at the start, without a frame in between; otherwise a drag
    // could move the button out from under the hole. The end must give both back.
    EXPECT_FALSE(list->horizontal);
    EXPECT_FALSE(list->vertical);
    h.Seconds(0.6);
    ASSERT_TRUE(TapButton("list/viewport/content/item"));
    EXPECT_TRUE(list->horizontal);
    EXPECT_TRUE(list->vertical);
}

TEST_F(TutorialTest, TheReminderFormLetsTheScreenWorkAndAnyButtonEndsIt) {
    TutorialInfo info = Info();
    info.tutorial_reminder = true;
    TutorialHelper::StartButtonTutorial(std::move(info));
    ASSERT_NE(Hole(), nullptr);
    // The reminder mask is fully transparent and takes no touches, so the tap on the other button
    // gets through, and that click ends the tutorial although it wasn't the target's.
    EXPECT_EQ(Hole()->GetColor().a, 0);
    EXPECT_FALSE(Hole()->raycast_target);
    h.Seconds(0.6);
    ASSERT_TRUE(TapButton("other"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"other"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialTest, AHostClosedFirstFreesTheBackKeyAndEndsOnceWithoutAnArrow) {
    TutorialHelper::StartButtonTutorial(Info());
    // Closes the host while the hole is still shrinking, since the other tests allow 0.6 s for it.
    // The extra second at the end gives any step left over from the start the time to run a second
    // end.
    h.Seconds(0.2);
    MySceneManager::GetDefault()->Close(host);
    h.Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(TutorialHelper::tutorial);
    EXPECT_FALSE(TutorialKeyHeld());
    h.Seconds(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialTest, AHiddenButtonEndsItAtTheFrameEnd) {
    TutorialHelper::StartButtonTutorial(Info());
    // The click never comes, so the tutorial has to notice by itself that its button is no longer
    // active; one frame must be enough.
    Button("target")->node()->SetActive(false);
    h.Frames(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialTest, OverlappingTutorialsShareTheFlagUntilBothEnd) {
    TutorialHelper::StartButtonTutorial(Info("target"));
    TutorialHelper::StartButtonTutorial(Info("other"));
    h.Seconds(0.6);
    Button("target")->node()->SetActive(false);
    h.Frames(1);
    EXPECT_EQ(finished, 1);
    // The first end must not clear the flag while the second tutorial is still running. Only when
    // the other button is hidden too does it fall, with finished at 2.
    EXPECT_TRUE(TutorialHelper::tutorial);
    Button("other")->node()->SetActive(false);
    h.Frames(1);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(TutorialHelper::tutorial);
}

TEST_F(TutorialTest, WithoutButtonScreenOrMaskNothingStartsAndTheEndRunsAtOnce) {
    TutorialInfo none = Info();
    none.tutorial_button = nullptr;
    TutorialHelper::StartButtonTutorial(std::move(none));
    // This button's node is not placed under any screen, so the tutorial finds no host to put its
    // mask on.
    auto* loose = mx::Node::Create("loose")->AddComponent<mx::Button>();
    TutorialInfo off_screen = Info();
    off_screen.tutorial_button = loose;
    TutorialHelper::StartButtonTutorial(std::move(off_screen));
    TutorialInfo no_mask = Info();
    no_mask.string_tutorial_prefab = "no_such_mask.prefab";
    TutorialHelper::StartButtonTutorial(std::move(no_mask));
    // One end for each of the three refused starts. No frame has run since, so the finish action
    // was called within StartButtonTutorial itself, and neither the flag nor the back key may stay
    // held.
    EXPECT_EQ(finished, 3);
    EXPECT_FALSE(TutorialHelper::tutorial);
    EXPECT_FALSE(TutorialKeyHeld());
    EXPECT_TRUE(AppHarness::LogContains("no mask template no_such_mask.prefab"));
}

TEST_F(TutorialTest, TheCircleShrinksOntoHalfTheButtonsDiagonal) {
    TutorialInfo info = Info();
    info.string_tutorial_prefab = std::string(TutorialHelper::kCircleMask);
    TutorialHelper::StartButtonTutorial(std::move(info));
    EXPECT_FLOAT_EQ(Hole()->GetSilder(), 1920);
    h.Seconds(3);
    // The diagonal of a 200 by 100 button is about 223.6; half of it is 111.8, and 0.9 of that
    // gives a radius of about 100.6.
    EXPECT_NEAR(Hole()->GetSilder(), std::hypot(200.f, 100.f) * 0.5f * 0.9f, 1);
}

// Uses the two shapes directly, without a tutorial. The holes are given a size first, so that the
// zeros can only come from SetTarget being called with no target.
TEST_F(TutorialTest, NoTargetClosesTheHole) {
    auto* mask_node = mx::Node::Create("mask");
    auto* hole = mask_node->AddComponent<mx::HoleMask>();
    auto* shape = mask_node->AddComponent<RectangleTutorial>();
    hole->SetWidth(50);
    hole->SetHeight(50);
    shape->SetTarget(nullptr, true, 0.9f);
    EXPECT_EQ(hole->GetWidth(), 0);
    EXPECT_EQ(hole->GetHeight(), 0);
    auto* circle = mx::Node::Create("circle");
    auto* ring = circle->AddComponent<mx::HoleMask>();
    ring->SetSilder(80);
    circle->AddComponent<CircleTutorial>()->SetTarget(nullptr, true, 0.9f);
    EXPECT_EQ(ring->GetSilder(), 0);
}

// Reads the state of the help pages from their place on screen, not from the page view's own
// counter, so a counter that moves without its page is noticed. Pages and points are numbered from
// 1 to 6.
class HelpPagesTest : public ScreenTest {
protected:
    static std::string Page(int i) { return "main_canvas/root/pages/content/tutorial_" + std::to_string(i); }
    // The page that stands full size in the middle of the view (0: none, -1: more than one).
    int ShownPage(BaseScene* s) {
        mx::Vec2 view_lo, view_hi;
        if (!mx::UiSystem::ScreenRect(At(s, "main_canvas/root/pages"), view_lo, view_hi)) return 0;
        const float middle = (view_lo.x + view_hi.x) / 2;
        int shown = 0;
        for (int i = 1; i <= 6; ++i) {
            mx::Node* page = At(s, Page(i));
            mx::Vec2 lo, hi;
            if (!page || !page->ActiveInHierarchy() || !mx::UiSystem::ScreenRect(page, lo, hi)) continue;
            // A page counts when its centre lies within 1 unit of the view's centre and it is at
            // full scale, so a page still turning isn't counted. A second match sets -1, and since
            // that is not zero, further matches leave it at -1.
            if (std::abs((lo.x + hi.x) / 2 - middle) < 1 && page->scale.x > 0.99f) shown = shown ? -1 : i;
        }
        return shown;
    }
    bool PointLit(BaseScene* s, int i) {
        // For the points the default look is the lit one. The previous button works the other way
        // round: there IsDefault false means lit.
        return At(s, "main_canvas/root/page_index/tutorial_page_point_" + std::to_string(i))
            ->GetComponent<UIComplex>()
            ->IsDefault;
    }
    // A tap, and the page turn it starts (0.2 s).
    bool TapAndTurn(BaseScene* s, const std::string& path) {
        // The wait of 0.3 s outlasts the turn, so ShownPage finds the new page at rest when this
        // returns.
        const bool ok = Tap(s, path);
        h.Seconds(0.3);
        return ok;
    }
};

TEST_F(HelpPagesTest, NextAndPreviousWalkTheSixPagesAndNextOnTheLastCloses) {
    int closed = 0;
    BaseScene* s = MyDirtyHelper::ViewTutorialScene(false, [&] { ++closed; });
    ASSERT_NE(s, nullptr);
    h.Seconds(0.6);
    EXPECT_EQ(ShownPage(s), 1);
    EXPECT_TRUE(PointLit(s, 1));
    EXPECT_TRUE(Shown(s, "main_canvas/root/title_background/close_button"));
    ASSERT_TRUE(TapAndTurn(s, "main_canvas/root/previous_button"));
    EXPECT_EQ(ShownPage(s), 1) << "nothing before the first page";
    // Five taps lead from page 1 to page 6. The point of the page just left is checked too, so
    // that points which light up and stay lit would fail.
    for (int page = 2; page <= 6; ++page) {
        ASSERT_TRUE(TapAndTurn(s, "main_canvas/root/next_button"));
        EXPECT_EQ(ShownPage(s), page);
        EXPECT_TRUE(PointLit(s, page));
        EXPECT_FALSE(PointLit(s, page - 1));
    }
    EXPECT_TRUE(At(s, "main_canvas/root/next_button")->GetComponent<UIComplex>()->IsDefault);
    ASSERT_TRUE(TapAndTurn(s, "main_canvas/root/previous_button"));
    EXPECT_EQ(ShownPage(s), 5);
    // Two quick taps count twice: the second is past the last page and closes.
    ASSERT_TRUE(Tap(s, "main_canvas/root/next_button"));
    ASSERT_TRUE(Tap(s, "main_canvas/root/next_button"));
    h.Seconds(0.6);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(MySceneManager::GetDefault()->SceneCount(), 0);
}

TEST_F(HelpPagesTest, SwipesTurnThePagesAndThePointsFollow) {
    BaseScene* s = MyDirtyHelper::ViewTutorialScene(false, {});
    ASSERT_NE(s, nullptr);
    h.Seconds(0.6);
    auto* view = At(s, "main_canvas/root/pages")->GetComponent<UIPageView>();
    ASSERT_TRUE(view);
    // A flick to the left glides on and settles on a later page.
    const mx::Vec2 middle{540, 1000};
    DragFromTo(h, middle, middle + mx::Vec2{-300, 0}, 6);
    // The glide has to end first; the 0.3 s after it then leave time for the page to settle in the
    // middle. How far a flick carries isn't fixed, so any page from the second on is accepted.
    ASSERT_TRUE(h.RunUntil([&] { return !view->_isUnderInertia; }, 5, "the glide to end"));
    h.Seconds(0.3);
    const int page = ShownPage(s);
    EXPECT_GE(page, 2);
    // PageIndex counts from 0 and ShownPage from 1: index 1 is page 2.
    EXPECT_EQ(page, view->PageIndex + 1);
    EXPECT_TRUE(PointLit(s, page));
    EXPECT_FALSE(PointLit(s, 1));
    EXPECT_FALSE(At(s, "main_canvas/root/previous_button")->GetComponent<UIComplex>()->IsDefault)
        << "previous lights up past the first page";
    // A short, slow pull springs back to the page it came from.
    h.Input().Press(middle);
    h.Frames(1);
    // Thirty steps of 4 make a pull of 120, one step a frame. The ten frames without movement
    // before the release let the speed die away, so that only the distance decides and not a
    // flick.
    for (int i = 1; i <= 30; ++i) {
        h.Input().MoveTo(middle + mx::Vec2{4.f * static_cast<float>(i), 0});
        h.Frames(1);
    }
    h.Frames(10);
    h.Input().Release();
    h.Seconds(0.5);
    EXPECT_EQ(ShownPage(s), page) << "a slow pull of 120 springs back";
}

TEST_F(HelpPagesTest, ThePictureHelpPopsItsPartsInTurnAndClosesOnceItsButtonIsIn) {
    auto* s = MySceneManager::GetDefault()->Popup<TutorialScene>(
        Fixture("tutorial_pictures.prefab")->Instantiate(), {}, {}, {}, 0.8f);
    ASSERT_NE(s, nullptr);
    int closed = 0;
    s->close_action = [&] { ++closed; };
    h.Frames(1);
    // Right after the first frame the parts are still at scale 0. At about 0.3 s the first part is
    // nearly full size while the third has hardly begun, which shows that they come in one after
    // another and not together.
    EXPECT_FLOAT_EQ(At(s, "main_canvas/root/next_2")->scale.x, 0);
    h.Seconds(0.3);
    EXPECT_GT(At(s, "main_canvas/root/tutorial_1")->scale.x, 0.9f);
    EXPECT_LT(At(s, "main_canvas/root/tutorial_3")->scale.x, 0.1f);
    h.Seconds(1.2);
    // The tap waits until the close button is at full scale, about 1.5 s after the popup, because
    // a button of scale 0 has no area to hit.
    EXPECT_FLOAT_EQ(At(s, "main_canvas/root/close_button")->scale.x, 1);
    ASSERT_TRUE(Tap(s, "main_canvas/root/close_button"));
    h.Seconds(0.5);
    EXPECT_EQ(closed, 1);
}

}  // namespace
