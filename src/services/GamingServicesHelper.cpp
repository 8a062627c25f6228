#include "services/GamingServicesHelper.hpp"

#include "platform/Services.hpp"

void GamingServicesHelper::Initialize(std::function<void()> callback) {
    // Success or not, the start is over: the callback runs either way.
    mx::platform::Services::Gaming().Initialize(kEnvironment, [callback = std::move(callback)](bool /*ok*/) {
        if (callback) callback();
    });
}
