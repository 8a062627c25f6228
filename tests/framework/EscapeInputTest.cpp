/*
 * Checks who receives the back key, and the busy keys that mute it or switch touches off. Handlers
 * register in a shared helper with an order number and are asked from low to high until one
 * returns true. A busy key is held by name, so holding it twice still takes one release. The key
 * goes through the harness input and needs frames to arrive, while EscapeKeyDown asks the handlers
 * at once. One-shot press and release listeners are covered last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/EventSystem.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/HandSystemHelper.hpp"
#include "framework/MouseDownHelper.hpp"
#include "framework/MouseUpHelper.hpp"
#include "support/AppHarness.hpp"

namespace {

class EscapeInputTest : public ::testing::Test {
protected:
    AppHarness h;
    std::vector<std::string> asked;

    // Each handler notes its name before answering, so the list shows everyone who was asked,
    // including those who passed the key on.
    PressBackEventHandler Handler(std::string name, bool takes) {
        return [this, name, takes] {
            asked.push_back(name);
            return takes;
        };
    }
    void Back() {
        h.Input().PressBack();
        // The press is only queued by the input, so frames have to run before any handler hears of
        // it.
        h.Frames(2);
    }
};

}  // namespace

TEST_F(EscapeInputTest, HandlersAreAskedByOrderUntilOneTakesTheKey) {
    EscapeInputHelper::Append(Handler("front", false), 8);
    EscapeInputHelper::Append(Handler("back", true), 10);
    // Added after order 10 but asked before it, and ahead of the other 9 because equal orders keep
    // the order in which they were added.
    EscapeInputHelper::Append(Handler("default-1", false), 9);
    EscapeInputHelper::Append(Handler("default-2", true), 9);
    EscapeInputHelper::Append(Handler("never", true), 11);
    h.Frames(1);
    Back();
    // default-2 takes the key, so the handlers at 10 and 11 are not asked.
    EXPECT_EQ(asked, (std::vector<std::string>{"front", "default-1", "default-2"}));
}

TEST_F(EscapeInputTest, AppendOfARegisteredHandleMovesIt) {
    const PressBackHandle a = EscapeInputHelper::Append(Handler("a", false), 5);
    EscapeInputHelper::Append(Handler("b", false), 6);
    // Passing a handle instead of a function moves the existing entry: a goes from 5 to 7 and now
    // comes after b at 6.
    EscapeInputHelper::Append(a, 7);
    EscapeInputHelper::Append(PressBackHandle{987654}, 1);  // unknown: nothing
    ASSERT_EQ(EscapeInputHelper::Get()->Handlers().size(), 2u);
    EscapeInputHelper::EscapeKeyDown();
    EXPECT_EQ(asked, (std::vector<std::string>{"b", "a"}));

    EscapeInputHelper::Remove(a);
    // The last argument is an id chosen by the caller, which lets the handler be removed without
    // keeping a returned handle.
    EscapeInputHelper::Append(Handler("tagged", false), 1, 42);
    EscapeInputHelper::Remove(42);
    asked.clear();
    EscapeInputHelper::EscapeKeyDown();
    EXPECT_EQ(asked, (std::vector<std::string>{"b"}));
}

TEST_F(EscapeInputTest, BusyKeysMuteTheKeyButNotTheDirectCall) {
    EscapeInputHelper::Append(Handler("h", true), 0);
    EscapeInputHelper::AppendBusy("busy");
    EscapeInputHelper::AppendBusy("busy");  // counted once
    h.Frames(1);
    Back();
    EXPECT_TRUE(asked.empty());
    EscapeInputHelper::EscapeKeyDown();
    EXPECT_EQ(asked.size(), 1u);

    // One removal frees the key although it was appended twice.
    EscapeInputHelper::RemoveBusy("busy");
    EXPECT_FALSE(EscapeInputHelper::IsBusying());
    Back();
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(EscapeInputTest, TouchSwitchFollowsItsBusyKeys) {
    HandSystemHelper::AppendBusy("a");
    HandSystemHelper::AppendBusy("b");
    EXPECT_FALSE(mx::EventSystem::IsEnabled());
    // Releasing a key nobody holds must leave the holds of others untouched.
    HandSystemHelper::RemoveBusy("not-held");
    EXPECT_FALSE(mx::EventSystem::IsEnabled()) << "still held by a and b";
    HandSystemHelper::RemoveBusy("a");
    // b is already held, so this adds nothing and the single removal after it switches touches
    // back on.
    HandSystemHelper::AppendBusy("b");
    HandSystemHelper::RemoveBusy("b");
    EXPECT_TRUE(mx::EventSystem::IsEnabled());
    HandSystemHelper::AppendBusy("c");
    HandSystemHelper::ClearBusy();
    EXPECT_TRUE(mx::EventSystem::IsEnabled());
}

TEST_F(EscapeInputTest, NextPressAndReleaseListenersRunOnce) {
    int down = 0, up = 0;
    MouseDownHelper::StartMouseDownClick([&] { ++down; });
    MouseUpHelper::StartMouseUpClick([&] { ++up; });
    h.Frames(1);
    // Two full presses, so a listener that stayed registered would count 2.
    for (int i = 0; i < 2; ++i) {
        h.Input().Press({500, 500});
        h.Input().Release();
        h.Frames(3);
    }
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 1);

    // One added by a press waits for the next press.
    int chained = 0;
    // The inner listener is added while the first press is being handed out and must not be served
    // by that same press.
    MouseDownHelper::StartMouseDownClick([&] { MouseDownHelper::StartMouseDownClick([&] { ++chained; }); });
    h.Frames(1);
    h.Input().Press({500, 500});
    h.Input().Release();
    h.Frames(3);
    EXPECT_EQ(chained, 0);
    h.Input().Press({500, 500});
    h.Input().Release();
    h.Frames(3);
    EXPECT_EQ(chained, 1);

    MouseDownHelper::StartMouseDownClick([&] { ++down; });
    MouseDownHelper::StartMouseDownClickByProject();
    MouseDownHelper::StartMouseDownClickByProject();
    // The count was 1 and both direct calls reach the same listener, 1 + 2 = 3, with no frame
    // between them.
    EXPECT_EQ(down, 3) << "raised at once, listeners kept";
}
