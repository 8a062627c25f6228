#pragma once
// The framework's component base for timed work on its own node: run an action after
// a wait, every second, or when a web request ends. Every routine started here belongs
// to this component, so deactivating or destroying the node drops the pending actions
// without calling them. On a node not active in the hierarchy nothing is started.

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/WebRequest.hpp"

class DelayBehaviour : public mx::Component {
public:
    // After `wait` (mx::WaitSeconds, mx::WaitRealSeconds, mx::EndOfFrame, mx::NextFrame,
    // mx::WaitUntil...) calls action once.
    template <mx::Awaitable Wait>
    mx::RoutineHandle DelayDo(Wait wait, std::function<void()> action) {
        if (!node() || !node()->ActiveInHierarchy()) return {};
        return StartRoutine(RunAfter(std::move(wait), std::move(action)));
    }
    // After `seconds` of scaled game time.
    mx::RoutineHandle DelayDo(double seconds, std::function<void()> action) {
        return DelayDo(mx::WaitSeconds(seconds), std::move(action));
    }
    // At the end of the current frame.
    mx::RoutineHandle DelayDo(std::function<void()> action) {
        return DelayDo(mx::EndOfFrame(), std::move(action));
    }
    // Every second of scaled game time, the first call one second from now, for as
    // long as the node lives and stays active.
    mx::RoutineHandle LoopDelayDo(std::function<void()> action);

    // A routine, not started, that sends the request, waits until it is done and then
    // calls back once, on success or failure alike (the callback checks the outcome).
    // The first form gets the response body, the second the request itself.
    mx::Routine StartWebRequest(std::shared_ptr<mx::WebRequest> request,
                                std::function<void(const std::string& body)> callback);
    mx::Routine StartWebRequest(std::shared_ptr<mx::WebRequest> request,
                                std::function<void(mx::WebRequest& request)> callback);

private:
    template <class Wait>
    static mx::Routine RunAfter(Wait wait, std::function<void()> action) {
        co_await wait;
        if (action) action();
    }
};

#include "engine/Node.hpp"
