/*
 * Checks the widgets that hold a state or a choice: switches, toggles, tabs, star ratings, number
 * steppers and pointer events. Most of them show their state through UIComplex, whose IsDefault
 * flag picks one of two objects, so the tests read that flag beside the callbacks. Input is
 * simulated by invoking a button's onClick or by calling the pointer methods directly. Listeners
 * live as long as the ListenerHandle that Add returns, so the tests keep the handles in variables.
 * The template test then runs several of these widgets together from a prefab file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiComponents.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UILongButton.hpp"
#include "framework/UIPointerHandler.hpp"
#include "framework/UIRateStar.hpp"
#include "framework/UIRateStarItem.hpp"
#include "framework/UIRepeatButton.hpp"
#include "framework/UIRestrictedInput.hpp"
#include "framework/UISelectable.hpp"
#include "framework/UITabView.hpp"
#include "framework/UIToggle.hpp"
#include "framework/WidgetTemplateTypes.hpp"
#include "support/AppHarness.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Widgets built inactive, so their fields are set before their creation call runs.
mx::Node* Inactive(const char* name, mx::Node* parent = nullptr) {
    mx::Node* n = mx::Node::Create(name, parent);
    n->SetActive(false);
    return n;
}

TEST(WidgetComplex, ShowsItsStateAndReportsOnlyChanges) {
    AppHarness h;
    mx::Node* n = Inactive("switch");
    auto* on = mx::Node::Create("on", n);
    auto* off = mx::Node::Create("off", n);
    auto* c = n->AddComponent<UIComplex>();
    c->DefaultObject = on;
    c->LightObject = off;
    c->IsDefault = true;
    n->SetActive(true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());

    std::vector<bool> seen;
    // The handle must be kept: dropping the result of Add would remove the listener at once, and
    // the empty list below would prove nothing.
    auto handle = c->onChanged.Add([&seen](bool d) { seen.push_back(d); });
    // The state is already true, so neither call is a change. Of the two false calls below, the
    // first is the change and the second is silent, which leaves one entry.
    c->SetState(true);
    c->SetState(true);
    EXPECT_THAT(seen, IsEmpty());
    c->SetState(false);
    c->SetState(false);
    EXPECT_THAT(seen, ElementsAre(false));
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
}

TEST(WidgetComplex, MissingObjectsAreSkipped) {
    AppHarness h;
    // Neither DefaultObject nor LightObject is set, so SetState has nothing to show or hide but
    // must still record the state.
    auto* c = mx::Node::Create("bare")->AddComponent<UIComplex>();
    c->SetState(true);
    EXPECT_TRUE(c->IsDefault);
}

TEST(WidgetEvent, AHandleOwnsItsRegistration) {
    // The component stands alone here, without a harness or a node, as its event needs neither.
    // Being declared first, it is destroyed after the handles that point to its listeners.
    UIComplex c;
    int calls = 0;
    {
        // The handle goes out of scope at the closing brace and takes its listener with it, so the
        // Invoke below reaches nobody.
        auto gone = c.onChanged.Add([&calls](bool) { ++calls; });
    }
    c.onChanged.Invoke(true);
    EXPECT_EQ(calls, 0);

    // Removed during the call before its turn: skipped; added during it: waits.
    ListenerHandle second;
    // Both handles are declared outside the callback that changes them; a handle local to the
    // callback would drop the late listener before it could be called.
    ListenerHandle late;
    std::vector<std::string> order;
    auto first = c.onChanged.Add([&](bool) {
        order.push_back("first");
        second.Reset();
        late = c.onChanged.Add([&order](bool) { order.push_back("late"); });
    });
    second = c.onChanged.Add([&order](bool) { order.push_back("second"); });
    c.onChanged.Invoke(true);
    EXPECT_THAT(order, ElementsAre("first"));
    // Without this, the next Invoke would journal "first" again. With it, late is the one listener
    // left, so the journal grows by a single entry.
    first.Reset();
    c.onChanged.Invoke(true);
    EXPECT_THAT(order, ElementsAre("first", "late"));
}

class WidgetToggleTest : public ::testing::Test {
protected:
    WidgetToggleTest() {
        mx::Node* n = mx::Node::Create("toggle");
        button = n->AddComponent<mx::Button>();
        complex = n->AddComponent<UIComplex>();
        toggle = n->AddComponent<UIToggle>();
    }
    // The harness is the first member, so it is running before the constructor body creates nodes
    // and is torn down after the other members.
    AppHarness h;
    mx::Button* button;
    UIComplex* complex;
    UIToggle* toggle;
};

TEST_F(WidgetToggleTest, TheInitialStateNeverReachesTheCallbackAClickDoes) {
    complex->IsDefault = true;
    std::vector<bool> seen;
    // Going from true to false is a real change, and an attached listener would hear of it. The
    // empty list shows that the callback is not yet listening when the initial state is applied.
    toggle->SetState(false, [&seen](bool d) { seen.push_back(d); });
    EXPECT_THAT(seen, IsEmpty());
    EXPECT_FALSE(complex->IsDefault);
    button->onClick.Invoke();
    EXPECT_THAT(seen, ElementsAre(true));
}

TEST_F(WidgetToggleTest, EveryCallWithACallbackAddsAListener) {
    int calls = 0;
    toggle->SetState(true, [&calls](bool) { ++calls; });
    toggle->SetState(true, [&calls](bool) { ++calls; });
    // One click flips the state once and reaches both callbacks, giving 2. If the second SetState
    // had bound the click again, the state would flip twice and calls would be 4.
    button->onClick.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(button->onClick.ListenerCount(), 1u);  // the click itself is bound once
}

TEST_F(WidgetToggleTest, DisableTurnsTheButtonOffInTheDefaultState) {
    // Starts from the other state, so the final check proves that Disable sets the default state
    // and does not merely keep it.
    complex->IsDefault = false;
    toggle->Disable();
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(complex->IsDefault);
}

class WidgetTabTest : public ::testing::Test {
protected:
    WidgetTabTest() {
        root = Inactive("tabs");
        view = root->AddComponent<UITabView>();
        for (int i = 0; i < 3; ++i) {
            mx::Node* tab = mx::Node::Create("tab" + std::to_string(i), root);
            tab->AddComponent<mx::Button>();
            pages.push_back(mx::Node::Create("page" + std::to_string(i), root));
            // The items are filled while the root is inactive, because the view selects its first
            // tab and binds the buttons from this list when it is created.
            view->items.push_back({tab->AddComponent<UIComplex>(), pages.back()});
        }
        // Listening before activation lets the journal catch the selection made at creation, the
        // first 0 in the index test.
        handle = view->onChanged.Add([this](int i) { reported.push_back(i); });
        root->SetActive(true);
    }
    // Returns the index of the one active page, or -1 if none is active. On the way it checks that
    // the tabs agree with the pages: the selected tab is out of its default state and cannot be
    // clicked, and the others are the reverse.
    int Shown() const {
        int shown = -1;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->ActiveSelf()) {
                EXPECT_EQ(shown, -1) << "two pages shown";
                shown = static_cast<int>(i);
            }
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const bool selected = static_cast<int>(i) == shown;
            EXPECT_EQ(view->items[i].Complex->IsDefault, !selected) << i;
            EXPECT_EQ(view->items[i].Complex->GetComponent<mx::Button>()->interactable, !selected) << i;
        }
        return shown;
    }
    AppHarness h;
    mx::Node* root;
    UITabView* view;
    std::vector<mx::Node*> pages;
    std::vector<int> reported;
    // Declared last and so destroyed first: the listener is removed while the journal it writes to
    // and the harness still exist.
    ListenerHandle handle;
};

TEST_F(WidgetTabTest, SelectsTheFirstOnCreationAndClampsIndexes) {
    EXPECT_EQ(Shown(), 0);
    view->SetIndex(-3);
    EXPECT_EQ(Shown(), 0);
    view->SetIndex(7);
    EXPECT_EQ(Shown(), 2);
    // The entries come from creation, from -3 clamped to 0 and from 7 clamped to 2. Selecting the
    // current index again is still reported, unlike a repeated SetState on UIComplex.
    EXPECT_THAT(reported, ElementsAre(0, 0, 2));
}

TEST_F(WidgetTabTest, AClickOnATabSelectsIt) {
    view->items[1].Complex->GetComponent<mx::Button>()->onClick.Invoke();
    EXPECT_EQ(Shown(), 1);
}

TEST(WidgetTabView, NoItemsSelectNothing) {
    AppHarness h;
    auto* view = mx::Node::Create("empty")->AddComponent<UITabView>();
    int calls = 0;
    auto handle = view->onChanged.Add([&calls](int) { ++calls; });
    // With an empty list there is no index to clamp to, so the call must end without reading an
    // item or reporting.
    view->SetIndex(0);
    EXPECT_EQ(calls, 0);
}

TEST(WidgetRateStar, AClickLightsUpToTheStarAndTheFirstBindingStays) {
    AppHarness h;
    mx::Node* row = mx::Node::Create("stars");
    std::vector<UIPointerHandler*> taps;
    std::vector<UIComplex*> lit;
    for (int i = 0; i < 5; ++i) {
        mx::Node* s = mx::Node::Create("star" + std::to_string(i), row);
        lit.push_back(s->AddComponent<UIComplex>());
        taps.push_back(s->AddComponent<UIPointerHandler>());
        s->AddComponent<UIRateStarItem>();
    }
    // Added after the five stars, so they are already in place below the row when it is created.
    auto* stars = row->AddComponent<UIRateStar>();
    std::vector<int> first, second;
    stars->OnStart([&first](int n) { first.push_back(n); });
    stars->OnStart([&second](int n) { second.push_back(n); });
    auto litCount = [&lit] {
        int n = 0;
        // A lit star is one that is out of its default state, so the count goes up where IsDefault
        // is false.
        for (auto* c : lit) n += c->IsDefault ? 0 : 1;
        return n;
    };
    EXPECT_EQ(litCount(), 0);
    mx::PointerEventData e;
    // Star numbers count from 1: a tap on index 2 reports 3 and lights indexes 0 to 2, leaving
    // index 3 in its default state.
    taps[2]->OnPointerClick(e);
    EXPECT_EQ(litCount(), 3);
    EXPECT_FALSE(lit[2]->IsDefault);
    EXPECT_TRUE(lit[3]->IsDefault);
    EXPECT_THAT(first, ElementsAre(3));
    EXPECT_THAT(second, IsEmpty());
    // Setting a smaller number must also put out the stars above it, from three lit down to one.
    stars->UpdateNumber(1);
    EXPECT_EQ(litCount(), 1);
}

class WidgetStepperTest : public ::testing::Test {
protected:
    WidgetStepperTest() {
        mx::Node* n = mx::Node::Create("stepper");
        input = n->AddComponent<UIRestrictedInput>();
        up = mx::Node::Create("up", n)->AddComponent<mx::Button>();
        down = mx::Node::Create("down", n)->AddComponent<mx::Button>();
        label = mx::Node::Create("number", n)->AddComponent<mx::Label>();
        // The node is active, so the input exists before these fields are set, and the tests run
        // no frame afterwards. The buttons must therefore work from the SetNumbers or SetStrings
        // call on.
        input->UpButton = up;
        input->DownButton = down;
        input->NumberLabel = label;
    }
    AppHarness h;
    UIRestrictedInput* input;
    mx::Button* up;
    mx::Button* down;
    mx::Label* label;
    std::vector<int> seen;
};

TEST_F(WidgetStepperTest, NumbersStopAtTheBoundsAndStillReport) {
    input->SetNumbers(1, 5, 5, [this](int v) { seen.push_back(v); });
    EXPECT_EQ(label->GetText(), "5");
    up->onClick.Invoke();
    EXPECT_EQ(label->GetText(), "5");
    for (int i = 0; i < 5; ++i) down->onClick.Invoke();
    EXPECT_EQ(label->GetText(), "1");
    // The range is 1 to 5 and starts at 5. The up click stays at 5 and reports it, then five down
    // clicks give 4, 3, 2, 1 and 1 again. Setting the numbers reports nothing.
    EXPECT_THAT(seen, ElementsAre(5, 4, 3, 2, 1, 1));
}

TEST_F(WidgetStepperTest, StringsWrapBothWays) {
    input->SetStrings({"a", "b", "c"}, 0, [this](int v) { seen.push_back(v); });
    EXPECT_EQ(label->GetText(), "a");
    down->onClick.Invoke();
    EXPECT_EQ(label->GetText(), "c");
    up->onClick.Invoke();
    EXPECT_EQ(label->GetText(), "a");
    // Strings report their index, not their text. Down from 0 wraps to 2, the last of three, and
    // up from 2 wraps back to 0.
    EXPECT_THAT(seen, ElementsAre(2, 0));
}

TEST_F(WidgetStepperTest, BadStartsStaySafe) {
    input->SetStrings({}, 0, [this](int v) { seen.push_back(v); });
    // An empty list has no entry to step to, so the click must neither divide by its length nor
    // report; a log line is expected by now.
    up->onClick.Invoke();
    EXPECT_TRUE(AppHarness::LogContains("[UIRestrictedInput]"));
    // With two entries, 5 wraps to 5 % 2 = 1, which is "b". As with the other starts, nothing is
    // reported.
    input->SetStrings({"a", "b"}, 5, [this](int v) { seen.push_back(v); });
    EXPECT_EQ(label->GetText(), "b");  // an index past the list wraps into it
    EXPECT_THAT(seen, IsEmpty());
}

TEST(WidgetTemplate, WidgetsWorkFromATemplate) {
    AppHarness h;
    // Both sets of types are registered before the template is parsed and instantiated, since the
    // prefab refers to its components by type.
    mx::RegisterUiComponents();
    RegisterWidgetTypes();
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/framework/fixtures/widgets/settings_panel.prefab");
    std::stringstream text;
    text << in.rdbuf();
    const auto t = mx::Template::Parse(text.str(), "settings_panel");
    ASSERT_TRUE(t);
    mx::Node* root = t->Instantiate();
    h.Frames(1);

    auto* sound = root->Find("sound")->GetComponent<UIComplex>();
    EXPECT_TRUE(root->Find("sound/on")->ActiveSelf());
    EXPECT_FALSE(root->Find("sound/off")->ActiveSelf());
    std::vector<bool> seen;
    // The switch already shows on, so passing true keeps it there, and the click then reports
    // false.
    root->Find("sound")->GetComponent<UIToggle>()->SetState(true, [&seen](bool d) { seen.push_back(d); });
    root->Find("sound")->GetComponent<mx::Button>()->onClick.Invoke();
    EXPECT_THAT(seen, ElementsAre(false));
    EXPECT_FALSE(sound->IsDefault);

    EXPECT_TRUE(root->Find("pages/page0")->ActiveSelf());
    root->Find("tabs/tab2")->GetComponent<mx::Button>()->onClick.Invoke();
    EXPECT_TRUE(root->Find("pages/page2")->ActiveSelf());
    EXPECT_FALSE(root->Find("pages/page0")->ActiveSelf());

    auto* stepper = root->Find("stepper")->GetComponent<UIRestrictedInput>();
    // A stepper may have no callback: the up click still moves the label from 3 to 4.
    stepper->SetNumbers(0, 9, 3, nullptr);
    root->Find("stepper/up")->GetComponent<mx::Button>()->onClick.Invoke();
    EXPECT_EQ(root->Find("stepper/number")->GetComponent<mx::Label>()->GetText(), "4");

    // These values are not set in the test; they must come from the prefab's fields.
    EXPECT_FALSE(root->Find("hold")->GetComponent<UILongButton>()->interactable);
    auto* repeat = root->Find("repeat")->GetComponent<UIRepeatButton>();
    EXPECT_FLOAT_EQ(repeat->interval, 0.25f);
    EXPECT_FALSE(repeat->Repeat);
    EXPECT_TRUE(root->Find("press")->GetComponent<UISelectable>()->BreatheY);
    EXPECT_FALSE(AppHarness::LogContains("[Template] settings_panel"));
}

}  // namespace

namespace {

TEST(WidgetPointerHandler, LeavingRaisesTheReleaseEvent) {
    AppHarness h;
    auto* p = mx::Node::Create("touch")->AddComponent<UIPointerHandler>();
    std::vector<std::string> j;
    auto down = p->onPointerDown.Add([&j](const mx::PointerEventData&) { j.push_back("down"); });
    auto up = p->onPointerUp.Add(
        [&j](const mx::PointerEventData& e) { j.push_back("up " + std::to_string(int(e.position.x))); });
    mx::PointerEventData e;
    p->OnPointerDown(e);
    e.position = {40, 0};
    // OnPointerUp is never called here: the exit itself raises onPointerUp and passes its own
    // event on, hence x at 40 and not the position at the press.
    p->OnPointerExit(e);
    EXPECT_THAT(j, ElementsAre("down", "up 40"));
}

}  // namespace
