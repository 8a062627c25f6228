#pragma once
// Hands actions from any thread to the main thread, at the next frame or after a delay
// in game seconds, and runs actions on the worker pool. The two locked lists belong to
// the running App (pumped every frame after input); this component on the persistent
// object "Loom Utilitys" is the game's face of them. With no App running, a posted
// action has nowhere to go and is dropped with a log line.

#include <functional>
#include <string_view>

#include "engine/Component.hpp"

class LoomHelper : public mx::Component {
public:
    static constexpr std::string_view TypeName = "LoomHelper";
    static constexpr std::string_view kObjectName = "Loom Utilitys";
    static constexpr int maxThreads = 8;

    // Main thread: makes "Loom Utilitys" once.
    static void Initialize();
    static LoomHelper* Current();

    // Any thread.
    static void QueueOnMainThread(std::function<void()> action);
    // Any thread; the delay counts from the frame that files it.
    static void QueueOnMainThread(std::function<void()> action, float time);
    // Any thread: queues the action on the pool and returns at once.
    static void RunAsync(std::function<void()> action);

    void OnDestroy() override;
    static void ResetProcess();
};
