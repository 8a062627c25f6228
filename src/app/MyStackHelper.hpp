#pragma once
// The hub's popup queue: features queue entries instead of opening their offers and popups
// themselves, and a run calls them in sort order until one opens something. Named delay
// tokens hold the queue; timed input-busy tokens keep the back key and touches off while an
// effect plays. All static, living for the whole process; durations are seconds of game
// time. Main thread only.

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/StackMethodClass.hpp"
#include "framework/SceneEvent.hpp"

class BaseScene;

class MyStackHelper {
public:
    static constexpr float kShowedDelay = 0.4f;  // after the bound screen is shown again

    // At the end of the queue; does not run it. The name is for the log and tests.
    static void AppendStack(StackMethod method, int sort_order = 0, std::string name = {});
    // At the front, with the lowest sort order: the last one inserted runs first.
    static void InsertStack(StackMethod method, std::string name = {});
    // Runs the queue unless a delay token is held.
    static void UpdateStack();

    // Hold and release a named delay token; releasing removes one occurrence, an unknown
    // token does nothing.
    static void AppendStack(const std::string& stack);
    static void DeleteStack(const std::string& stack);

    // Holds a new delay token and input for `duration`, then releases both and calls
    // `action` (may be empty). Does not run the queue by itself.
    static void DelayStack(float duration, std::function<void()> action);
    // Queues an entry that pauses the queue for `duration` and then runs it on.
    static void AppendDelayStack(float duration);

    // Back key and touches off for `duration`, then `action` (may be empty).
    static void AppendInputBusy(float duration, std::function<void()> action);
    // The manual form: a new token held until DeleteInputBusy.
    static std::string AppendInputBusy();
    static void AppendInputBusy(std::string& raycaster) { raycaster = AppendInputBusy(); }
    static void DeleteInputBusy(const std::string& raycaster);

    // Binds the queue to a screen (the hub): each time it is shown again the queue runs
    // 0.4 s later, unless something covered it meanwhile. Runs the queue once now. Only the
    // listener of an earlier binding is removed; the screen's other listeners stay.
    static void BanndingScene(BaseScene* base_scene);

    // Drops every held delay token and every queued entry, and so the aquarium's waiting
    // swim-ins (MyAquariumHelper::view_fishes).
    static void ClearStack();

    static inline std::vector<StackMethodClass> queued_stacks;
    static inline std::vector<std::string> stack_strings;

private:
    static bool IsQueued(std::uint64_t id);
    // Input off (and queue_token held, when given) for `duration`, then `action`; both are
    // released however the timer ends, killed included.
    static void HoldFor(float duration, std::string queue_token, std::function<void()> action);
    static void UnbindScene();

    static inline std::uint64_t next_id_ = 0;
    static inline int stops_ = 0;  // runs stopped by an entry that opened something
};
