// LoomHelper hands work from other threads to the main thread; the download tasks run
// one at a time per group and give their result to listeners.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/threads/WorkerPool.hpp"
#include "framework/LoomHelper.hpp"
#include "framework/StreamAssetHelper.hpp"
#include "framework/tasks/Tasks.hpp"
#include "support/AppHarness.hpp"

namespace {

using namespace Quenlith::Tasks;

TEST(LoomHelper, ActionsFromAnyThreadRunOnTheMainThreadNowOrAfterTheirDelay) {
    AppHarness h;
    LoomHelper::Initialize();
    EXPECT_NE(mx::Scene::FindRoot(LoomHelper::kObjectName), nullptr);
    const auto main_id = std::this_thread::get_id();
    std::vector<std::string> ran;
    std::thread([&] {
        LoomHelper::QueueOnMainThread([&] {
            EXPECT_EQ(std::this_thread::get_id(), main_id);
            ran.push_back("now");
        });
        LoomHelper::QueueOnMainThread([&] { ran.push_back("later"); }, 1.0f);
    }).join();
    EXPECT_TRUE(ran.empty());
    h.Frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    h.Seconds(0.9);
    EXPECT_EQ(ran.size(), 1u);
    h.Seconds(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "later"}));
}

TEST(LoomHelper, RunAsyncQueuesAndReturnsEvenPastEightJobs) {
    AppHarness h;
    std::atomic<int> done{0};
    std::latch release(1);
    for (int i = 0; i < 12; ++i)
        LoomHelper::RunAsync([&] {
            release.wait();
            done.fetch_add(1);
        });
    h.Frames(1);  // handed to the pool
    release.count_down();
    // The pool's threads run on real time, which frames on the virtual clock don't wait for.
    ASSERT_TRUE(h.App().Workers()->WaitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(done.load(), 12);
}

// A task whose result the test gives by hand.
struct Pending {
    std::vector<RequestTask::Done> done;
};

mx::Routine Hold(std::shared_ptr<Pending> p, RequestTask::Done done) {
    p->done.push_back(std::move(done));
    co_return;
}

TEST(Tasks, TasksOfAGroupRunOneAfterTheOtherAndAListenerOnACompletedTaskHearsAtOnce) {
    AppHarness h;
    auto p = std::make_shared<Pending>();
    auto request = [p](RequestTask::Done done) { return Hold(p, std::move(done)); };
    RequestTask* a = RequestTask::Create("a.txt", request, "group");
    RequestTask* b = RequestTask::Create("b.txt", request, "group");
    EXPECT_EQ(RequestTask::Create("a.txt", request, "group"), a);
    h.Frames(2);
    ASSERT_EQ(p->done.size(), 1u);  // b waits for a
    EXPECT_EQ(a->State, TaskState::Running);
    EXPECT_EQ(b->State, TaskState::Ready);
    p->done[0](std::make_shared<int>(7));
    EXPECT_EQ(a->State, TaskState::Completed);
    ASSERT_EQ(p->done.size(), 2u);  // b started when a invoked its result
    int heard = 0;
    a->AddListener([&](NormalTask<std::shared_ptr<void>>*, const std::shared_ptr<void>& v) {
        heard = *std::static_pointer_cast<int>(v);
    });
    EXPECT_EQ(heard, 7);
    // An empty result completes the task too, so the group goes on; Reload asks again.
    p->done[1](nullptr);
    EXPECT_EQ(b->State, TaskState::Completed);
    b->Reload();
    EXPECT_EQ(p->done.size(), 3u);
}

TEST(Tasks, FailuresWaitLongerEachTimeUpToFiveMinutes) {
    AppHarness h;
    auto* task = mx::Node::Create("t")->AddComponent<ContentTask>();
    const std::vector<double> want = {15, 21, 39, 93, 255, 300, 300};
    for (double seconds : want) EXPECT_EQ(task->GetWaitForSeconds(), seconds);
    EXPECT_EQ(task->DelayNumber, 7);
    task->Invoke("text");
    EXPECT_EQ(task->DelayNumber, 0);
}

TEST(Tasks, ReadingComesFromTheDeviceAndUnsafePathsReadNothing) {
    AppHarness h;
    const auto shipped = mx::ShippedData::Dir();
    mx::ShippedData::SetDir(MX_DATA_DIR);
    StreamAssetHelper::ResetForTests();
    auto* bundle = AssetBundleTask::Create("config.assetbundle", DownloadStyle::Read);
    h.Frames(2);
    EXPECT_EQ(bundle->State, TaskState::Completed);
    EXPECT_NE(bundle->DefaultT, nullptr);
    auto* escape = ContentTask::Create("../outside.txt", DownloadStyle::Read);
    h.Frames(2);
    EXPECT_EQ(escape->State, TaskState::Completed);
    EXPECT_TRUE(escape->DefaultT.empty());
    mx::ShippedData::SetDir(shipped);
    StreamAssetHelper::ResetForTests();
}

}  // namespace
