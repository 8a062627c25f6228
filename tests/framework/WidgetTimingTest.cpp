/*
 * Checks the widgets that depend on time: a button that must be held, a button that repeats while
 * pressed, and a countdown label. The tests call the pointer or text methods, move the harness
 * clock, and compare a journal or counter with the ticks that fit into that time. Seconds moves
 * game time, while RealSeconds lets real time pass even when game time stands still. The spans
 * chosen end between two ticks, so small frame differences do not change the counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Label.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/UILongButton.hpp"
#include "framework/UIRemainLabel.hpp"
#include "framework/UIRepeatButton.hpp"
#include "support/AppHarness.hpp"

// Journals are declared before the harness, which outlives them otherwise.

namespace {

using ::testing::ElementsAre;

class WidgetLongButtonTest : public ::testing::Test {
protected:
    WidgetLongButtonTest() {
        button = mx::Node::Create("hold")->AddComponent<UILongButton>();
        // All four events write to one journal, so the tests check their order as well as their
        // number.
        handles.push_back(button->onClickStart.Add([this] { j.push_back("start"); }));
        handles.push_back(button->onClickUpdate.Add([this](int n) { j.push_back(std::to_string(n)); }));
        handles.push_back(button->onClick.Add([this] { j.push_back("click"); }));
        handles.push_back(button->onClickCancel.Add([this] { j.push_back("cancel"); }));
    }
    std::vector<std::string> j;
    std::vector<ListenerHandle> handles;
    AppHarness h;
    UILongButton* button;
    mx::PointerEventData e;
};

TEST_F(WidgetLongButtonTest, HoldingOneSecondGivesFiveUpdatesAndACancel) {
    button->OnPointerDown(e);
    // Updates come 0.2 s apart: 1.05 s holds five of them, and the sixth would be due at 1.2 s.
    h.Seconds(1.05);
    button->OnPointerUp(e);
    button->OnPointerExit(e);  // a touch ends with both; the press ends once
    h.Seconds(1);
    EXPECT_THAT(j, ElementsAre("start", "1", "2", "3", "4", "5", "cancel"));
}

TEST_F(WidgetLongButtonTest, HoldingLongerClicksAfterTheSixthUpdate) {
    button->OnPointerDown(e);
    // 1.3 s passes the sixth update at 1.2 s, which completes the hold and raises the click. The
    // release afterwards still gives a cancel, so a cancel does not mean that no click came.
    h.Seconds(1.3);
    button->OnPointerUp(e);
    EXPECT_THAT(j, ElementsAre("start", "1", "2", "3", "4", "5", "6", "click", "cancel"));
}

TEST_F(WidgetLongButtonTest, AReleaseAfterTheButtonTurnedOffStillEndsTheHold) {
    button->OnPointerDown(e);
    h.Seconds(0.5);
    // Turning the button off must not swallow the end of a hold already running; otherwise the
    // updates would go on through the next second.
    button->interactable = false;
    button->OnPointerExit(e);
    h.Seconds(1);
    EXPECT_THAT(j, ElementsAre("start", "1", "2", "cancel"));
    button->OnPointerDown(e);  // not interactable: no new hold
    h.Seconds(1.5);
    EXPECT_EQ(j.size(), 4u);
}

TEST(WidgetRepeatButton, APressRepeatsUntilReleaseAndAClickStepsOnce) {
    int clicks = 0;
    AppHarness h;
    auto* b = mx::Node::Create("repeat")->AddComponent<UIRepeatButton>();
    b->interval = 0.25f;
    auto handle = b->onClick.Add([&clicks] { ++clicks; });
    mx::PointerEventData e;
    b->OnPointerDown(e);
    // At 0.25 s apart, 0.6 s holds two repeats, at 0.25 and 0.5. The press itself does not count,
    // and the second after the release adds none.
    h.Seconds(0.6);
    b->OnPointerUp(e);
    h.Seconds(1);
    EXPECT_EQ(clicks, 2);
    b->OnPointerClick(e);
    EXPECT_EQ(clicks, 3);

    b->OnPointerDown(e);
    // Switching off during a press ends its repeats too; left running, the next second would add
    // about four clicks.
    b->SetRepeatButton(false);
    h.Seconds(1);
    EXPECT_EQ(clicks, 3);
    b->OnPointerDown(e);  // no repeat while switched off
    h.Seconds(1);
    EXPECT_EQ(clicks, 3);
}

class WidgetRemainLabelTest : public ::testing::Test {
protected:
    WidgetRemainLabelTest() {
        // The helper's state is shared by the whole process, so it is reset before and after each
        // test to keep one test's clock from reaching the next.
        MySystemHelper::ResetForTests();
        mx::Node* n = mx::Node::Create("countdown");
        label = n->AddComponent<mx::Label>();
        remain = n->AddComponent<UIRemainLabel>();
    }
    ~WidgetRemainLabelTest() override { MySystemHelper::ResetForTests(); }
    // Collects what the label shows at each update.
    std::vector<std::string> shown;
    int overs = 0;
    AppHarness h;
    mx::Label* label;
    UIRemainLabel* remain;
};

TEST_F(WidgetRemainLabelTest, CountsDownPastTheEndOnceThenCallsOver) {
    const mx::DateTime end = MySystemHelper::Now().AddSeconds(2.5);
    remain->SetString(
        "Ends in {0}", end, [this] { ++overs; }, [this] { shown.push_back(label->GetText()); });
    EXPECT_EQ(label->GetText(), "Ends in 00:02");
    h.Seconds(5.5);
    // The label shows whole seconds, rounded down. Of 2.5 s, ticks at 1, 2 and 3 s leave 1.5, 0.5
    // and less than nothing, shown as 00:01, 00:00 and 00:00. Over follows the third, and the rest
    // of the 5.5 s adds no update.
    EXPECT_THAT(shown, ElementsAre("Ends in 00:01", "Ends in 00:00", "Ends in 00:00"));
    EXPECT_EQ(overs, 1);
    EXPECT_FALSE(remain->Counting());
}

TEST_F(WidgetRemainLabelTest, APassedEndShowsZeroAndEndsAtTheFirstTick) {
    remain->SetString(MySystemHelper::Now().AddSeconds(-10).Ticks(), [this] { ++overs; });
    EXPECT_EQ(label->GetText(), "00:00");
    // Even an end long past waits for the first tick at 1 s: nothing at 0.9 s, over by 1.1 s.
    h.Seconds(0.9);
    EXPECT_EQ(overs, 0);
    h.Seconds(0.2);
    EXPECT_EQ(overs, 1);
}

TEST_F(WidgetRemainLabelTest, PlainContentANewCountdownOrTheEndOfTheNodeStopIt) {
    const mx::DateTime end = MySystemHelper::Now().AddSeconds(1.5);
    remain->SetString(end, [this] { ++overs; });
    remain->SetString("Closed");
    h.Seconds(3);
    EXPECT_EQ(label->GetText(), "Closed");
    EXPECT_EQ(overs, 0);

    remain->SetString(end.AddSeconds(100), [this] { ++overs; });
    // Adding 10 instead of 1 tells the two callbacks apart: a total of 10 means that the second
    // countdown ended and the first did not.
    remain->SetString(MySystemHelper::Now().AddSeconds(0.5), [this] { overs += 10; });
    h.Seconds(3);
    EXPECT_EQ(overs, 10);

    remain->SetString(MySystemHelper::Now().AddSeconds(0.5), [this] { ++overs; });
    mx::Destroy(remain->node());
    h.Seconds(3);
    EXPECT_EQ(overs, 10);
}

TEST_F(WidgetRemainLabelTest, AHiddenLabelCountsOnOnceShownAgain) {
    mx::Node* parent = mx::Node::Create("bar");
    remain->node()->SetParent(parent);
    remain->SetString(MySystemHelper::Now().AddSeconds(2.5), [this] { ++overs; });
    parent->SetActive(false);  // stops its routine
    h.Seconds(1);
    parent->SetActive(true);
    // The end is a fixed moment, so hidden time counts: 1 s hidden and 2 s shown make 3 s, past
    // the 2.5 s set.
    h.Seconds(2);
    EXPECT_EQ(overs, 1);

    // Set while hidden: it starts when shown.
    parent->SetActive(false);
    remain->SetString(MySystemHelper::Now().AddSeconds(0.5), [this] { ++overs; });
    h.Seconds(2);
    EXPECT_EQ(overs, 1);
    // The end passed while the label was hidden, but over waits for a tick after it is shown; 1.1
    // s is enough for one.
    parent->SetActive(true);
    h.Seconds(1.1);
    EXPECT_EQ(overs, 2);
    h.Seconds(3);
    EXPECT_EQ(overs, 2);
}

TEST_F(WidgetRemainLabelTest, StopsWithGameTime) {
    remain->SetString(MySystemHelper::Now().AddSeconds(0.5), [this] { ++overs; });
    h.SetTimeScale(0);
    // With the time scale at 0 the ticks stand still, however much real time passes.
    h.RealSeconds(3);
    EXPECT_EQ(overs, 0);
    h.SetTimeScale(1);
    h.Seconds(1.1);
    EXPECT_EQ(overs, 1);
}

}  // namespace
