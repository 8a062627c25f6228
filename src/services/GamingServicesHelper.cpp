#include "services/GamingServicesHelper.hpp"

#include "framework/LoomHelper.hpp"
#include "platform/Services.hpp"

void GamingServicesHelper::Initialize(std::function<void()> callback) {
    // Success or not, the start is over: the callback runs either way.
    // The service answers on a thread of its own: the callback is taken to the main thread.
    LoomHelper::Initialize();
    mx::platform::Services::Gaming().Initialize(kEnvironment, [callback = std::move(callback)](bool /*ok*/) {
        if (callback) LoomHelper::QueueOnMainThread(callback);
    });
}
