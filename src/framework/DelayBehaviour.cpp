/*
 * Supplies the coroutines behind the repeating action and the web request. Both StartWebRequest
 * forms end in Request; the body form only wraps its callback first.
 */
#include "framework/DelayBehaviour.hpp"

namespace {

mx::Routine Loop(std::function<void()> action) {
    const mx::WaitSeconds second(1.0);  // one wait, reused every round
    for (;;) {
        co_await second;
        if (action) action();
    }
}

mx::Routine Request(std::shared_ptr<mx::WebRequest> request, std::function<void(mx::WebRequest&)> callback) {
    // A null request ends the routine without calling back.
    if (!request) co_return;
    request->Send();
    // The raw pointer stays valid because the coroutine's own `request` parameter keeps the object
    // alive through the wait.
    const mx::WaitUntil done([r = request.get()] { return r->IsDone(); });  // named: see Routine.hpp
    co_await done;
    if (callback) callback(*request);
}

}  // namespace

mx::RoutineHandle DelayBehaviour::LoopDelayDo(std::function<void()> action) {
    if (!node() || !node()->ActiveInHierarchy()) return {};
    return StartRoutine(Loop(std::move(action)));
}

mx::Routine DelayBehaviour::StartWebRequest(std::shared_ptr<mx::WebRequest> request,
                                            std::function<void(const std::string& body)> callback) {
    // Stays empty for an empty callback, so the check in Request skips it; a wrapper around an
    // empty function would throw when called.
    std::function<void(mx::WebRequest&)> forward;
    if (callback) forward = [callback = std::move(callback)](mx::WebRequest& r) { callback(r.Body()); };
    return Request(std::move(request), std::move(forward));
}

mx::Routine DelayBehaviour::StartWebRequest(std::shared_ptr<mx::WebRequest> request,
                                            std::function<void(mx::WebRequest& request)> callback) {
    return Request(std::move(request), std::move(callback));
}
