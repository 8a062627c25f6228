/*
 * Passes actions to the App's dispatcher and keeps one persistent component as the object behind
 * them. The queueing calls are static and go straight to the dispatcher, so they work whether or
 * not Initialize has run. A pool action takes two hops, first to the main thread and from there to
 * the workers.
 */
#include "framework/LoomHelper.hpp"

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Weak.hpp"
#include "engine/threads/Dispatcher.hpp"
#include "engine/threads/WorkerPool.hpp"

namespace {
mx::Weak<LoomHelper> current;  // main thread only
}

void LoomHelper::Initialize() {
    // A component already marked for destruction counts as gone, so a replacement is made without
    // waiting for its removal.
    if (LoomHelper* c = current.Get(); c && !c->IsPendingDestroy()) return;
    if (!mx::App::Current()) return;
    mx::Node* node = mx::Node::Create(std::string(kObjectName));
    node->persistent = true;
    current = node->AddComponent<LoomHelper>();
}

LoomHelper* LoomHelper::Current() {
    Initialize();
    return current.Get();
}

void LoomHelper::OnDestroy() {
    // A replacement may have been made while this one was pending destruction; `current` then
    // points to the new one and must stay.
    if (current.Get() == this) current.Reset();
}

void LoomHelper::ResetProcess() {
    current.Reset();
}

void LoomHelper::QueueOnMainThread(std::function<void()> action) {
    if (auto dispatcher = mx::App::MainDispatcher())
        dispatcher->Post(std::move(action));
    else
        mx::log::Warning("[Loom] no app is running: an action for the main thread is dropped");
}

void LoomHelper::QueueOnMainThread(std::function<void()> action, float time) {
    if (auto dispatcher = mx::App::MainDispatcher())
        dispatcher->PostDelayed(std::move(action), time);
    else
        mx::log::Warning("[Loom] no app is running: a delayed action for the main thread is dropped");
}

void LoomHelper::RunAsync(std::function<void()> action) {
    // The pool belongs to the App, which lives on the main thread; another thread reaches
    // it through the dispatcher, so nothing here reads the App off the main thread.
    auto dispatcher = mx::App::MainDispatcher();
    if (!dispatcher) {
        mx::log::Warning("[Loom] no app is running: a pool action is dropped");
        return;
    }
    // Without `mutable` the captured action would be const and the move below would copy it.
    dispatcher->Post([action = std::move(action)]() mutable {
        mx::App* app = mx::App::Current();
        if (!app || !app->Workers() || !app->Workers()->Run(std::move(action)))
            mx::log::Warning("[Loom] the worker pool is stopping: a pool action is dropped");
    });
}
