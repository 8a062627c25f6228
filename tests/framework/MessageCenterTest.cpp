/*
 * Tests keyed messages, the handler list under widget events, and the object and list pools. A
 * registration lives in the ListenerHandle it returns, so the cases drop, move or reset handles
 * before, during and after a send and check who is still called. MessageCenter is a single
 * instance for the process, which is why keys carry the test's name. The pool cases check which
 * elements are reused and which releases are refused.
 */
#include "framework/MessageCenter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "framework/HandlerList.hpp"
#include "framework/ListPool.hpp"
#include "framework/ObjectPool.hpp"

namespace {

// Deriving from IActionable lets it travel as a payload, and handlers get the real type back with
// dynamic_cast.
struct ThemeRecord : IActionable {
    int id = 0;
};

// Each test sends under its own keys: the center lives for the whole process.
class MessageCenterTest : public ::testing::Test {
protected:
    // In the test SameHandlerTwiceRemovedOnceRunsOnce, "m" becomes
    // "SameHandlerTwiceRemovedOnceRunsOnce/m".
    std::string Key(const char* name) const {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" + name;
    }
    MessageCenter& center = MessageCenter::Instance();
    std::vector<std::string> calls;
};

TEST_F(MessageCenterTest, SendReachesHandlersInOrderWithThePayload) {
    center.Send(Key("never"), nullptr);  // no handlers: nothing happens
    ListenerHandle a = center.Register(Key("RefreshBack"), [&](IActionable* data) {
        // A null payload makes the cast give null, which is recorded as -1; this is the "a-1" of
        // the second send.
        auto* record = dynamic_cast<ThemeRecord*>(data);
        calls.push_back("a" + std::to_string(record ? record->id : -1));
    });
    ListenerHandle b = center.Register(Key("RefreshBack"), [&](IActionable*) { calls.push_back("b"); });
    ListenerHandle other =
        center.Register(Key("RefreshFront"), [&](IActionable*) { calls.push_back("front"); });
    ThemeRecord record;
    record.id = 7;
    center.Send(Key("RefreshBack"), &record);
    center.Send(Key("RefreshBack"), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b", "a-1", "b"}));

    a.Reset();
    // Has the same effect as Reset on the handle: the count for the key drops to 0.
    MessageCenter::Remove(b);
    calls.clear();
    center.Send(Key("RefreshBack"), &record);  // all removed: nothing
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(center.Count(Key("RefreshBack")), 0u);
    EXPECT_EQ(center.Count(Key("RefreshFront")), 1u);
}

TEST_F(MessageCenterTest, SameHandlerTwiceRemovedOnceRunsOnce) {
    int count = 0;
    auto handler = [&](IActionable*) { ++count; };
    ListenerHandle first = center.Register(Key("m"), handler);
    ListenerHandle second = center.Register(Key("m"), handler);
    center.Send(Key("m"), nullptr);
    EXPECT_EQ(count, 2);
    // Takes away one registration, not every copy of the handler: 2 calls before plus 1 now makes
    // 3.
    second.Reset();
    center.Send(Key("m"), nullptr);
    EXPECT_EQ(count, 3);
}

TEST_F(MessageCenterTest, DestroyedSubscriberIsNeverCalled) {
    struct Subscriber {
        explicit Subscriber(const std::string& key, int* hits)
            : handle(
                  MessageCenter::Instance().Register(key, [this, hits](IActionable*) { *hits += value; })) {}
        int value = 10;
        // The handler captures this, so the registration has to end with the object. As the last
        // member, the handle is destroyed first.
        ListenerHandle handle;
    };
    int hits = 0;
    auto kept = std::make_unique<Subscriber>(Key("m"), &hits);
    auto gone = std::make_unique<Subscriber>(Key("m"), &hits);
    center.Send(Key("m"), nullptr);
    EXPECT_EQ(hits, 20);
    gone.reset();
    center.Send(Key("m"), nullptr);
    EXPECT_EQ(hits, 30);
    // Moving must not unregister. kept itself stays alive, so the captured this is still valid for
    // the next send, which brings 30 to 40.
    ListenerHandle taken = std::move(kept->handle);  // a moved handle still owns the registration
    center.Send(Key("m"), nullptr);
    EXPECT_EQ(hits, 40);
    taken.Reset();
    center.Send(Key("m"), nullptr);
    EXPECT_EQ(hits, 40);
}

TEST_F(MessageCenterTest, RemovedDuringSendIsSkippedAddedWaitsForTheNext) {
    // Declared before the handlers because they capture these handles by reference.
    ListenerHandle b, self, late;
    ListenerHandle a = center.Register(Key("m"), [&](IActionable*) {
        calls.push_back("a");
        b.Reset();
        // The guard keeps the second send from registering the handler anew.
        if (!late) late = center.Register(Key("m"), [&](IActionable*) { calls.push_back("late"); });
    });
    b = center.Register(Key("m"), [&](IActionable*) { calls.push_back("b"); });
    self = center.Register(Key("m"), [&](IActionable*) {
        calls.push_back("self");
        // The handler goes on using its captures after this line, so the list must keep the
        // running function alive until it returns.
        self.Reset();  // removing itself while it runs
        calls.push_back("self still running");
    });
    center.Send(Key("m"), nullptr);
    // b was removed before its turn and is skipped; late joined during the round and has to wait
    // for the next send.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "self", "self still running"}));
    calls.clear();
    center.Send(Key("m"), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

TEST_F(MessageCenterTest, NestedSendAndAListDestroyedByItsHandler) {
    ListenerHandle outer = center.Register(Key("outer"), [&](IActionable*) {
        calls.push_back("outer");
        center.Send(Key("inner"), nullptr);
    });
    ListenerHandle inner = center.Register(Key("inner"), [&](IActionable*) { calls.push_back("inner"); });
    center.Send(Key("outer"), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));

    // A widget's event whose handler destroys the widget; handles then outlive the list.
    auto list = std::make_unique<HandlerList<int>>();
    int seen = 0;
    // The handler destroys the list that is calling it. Invoke(1) still reaches the second
    // handler, giving 1 + 100 = 101, and both handles can be reset after the list is gone.
    ListenerHandle kill = list->Add([&](int v) {
        seen += v;
        list.reset();
    });
    ListenerHandle after = list->Add([&](int v) { seen += 100 * v; });
    list->Invoke(1);
    EXPECT_EQ(seen, 101);  // the running call finishes its round
    kill.Reset();
    after.Reset();
    EXPECT_FALSE(center.Register(Key("x"), nullptr));  // an empty handler registers nothing
}

TEST(ObjectPoolTest, ReusesReleasedElementsAndRefusesDoubleRelease) {
    mx::log::SetConsole(false);
    mx::log::ClearRecent();
    std::vector<std::string> events;
    // The callbacks log the string's content, which shows that the pool hands elements back
    // unchanged: a returns still holding "a".
    ObjectPool<std::string> pool([&](std::string& s) { events.push_back("get " + s); },
                                 [&](std::string& s) { events.push_back("release " + s); });
    std::string* a = pool.Get();
    std::string* b = pool.Get();
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.countAll, 2);
    *a = "a";
    pool.Release(a);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.countAll, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"get ", "get ", "release a", "get a"}));

    pool.Release(a);
    pool.Release(b);
    // b lies above a in the free elements, so a check of the latest release alone would miss this.
    pool.Release(a);  // already free, though not on top
    EXPECT_TRUE(mx::log::RecentContains(
        mx::log::Level::Error, "Internal error. Trying to destroy object that is already released to pool."));
    std::string stranger;
    pool.Release(&stranger);
    // The second release of a and the foreign string added nothing: only a and b are free.
    EXPECT_EQ(pool.CountInactive(), 2);
    std::string* x = pool.Get();
    std::string* y = pool.Get();
    // x and y use up the two free elements, so z has to be created and countAll rises to 3.
    std::string* z = pool.Get();
    EXPECT_NE(x, y);
    EXPECT_NE(z, x);
    EXPECT_NE(z, y);
    EXPECT_EQ(pool.countAll, 3);
}

TEST(ObjectPoolTest, ListPoolHandsOutClearedListsAndKeepsTheirRoom) {
    std::vector<int>* list = ListPool<int>::Get();
    EXPECT_TRUE(list->empty());
    list->assign(100, 1);
    ListPool<int>::Release(list);
    EXPECT_TRUE(list->empty());
    std::vector<int>* again = ListPool<int>::Get();
    EXPECT_EQ(again, list);
    // Release empties the list but keeps its memory, so the next user can fill it without
    // allocating again.
    EXPECT_GE(again->capacity(), 100u);
    std::vector<int>* second = ListPool<int>::Get();
    EXPECT_NE(second, again);
    ListPool<int>::Release(again);
    ListPool<int>::Release(second);
}

}  // namespace
