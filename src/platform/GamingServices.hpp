#pragma once
// The platform's gaming-services core and the device's store-services check. The
// core's start answers on a thread of its own, never brought back to the main thread:
// its callback must not touch game state. The check answers a status, 0 for success.

#include <functional>
#include <string>

namespace mx::platform {

class GamingServices {
public:
    virtual ~GamingServices() = default;
    // done(true) when the start succeeded; it runs on the service's worker thread.
    virtual void Initialize(const std::string& environment, std::function<void(bool ok)> done) = 0;
    virtual int StoreServicesStatus() = 0;
};

}  // namespace mx::platform
