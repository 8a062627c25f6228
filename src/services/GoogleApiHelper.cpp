/*
 * Asks the platform layer's gaming service for the status afresh on each call; nothing is cached.
 */
#include "services/GoogleApiHelper.hpp"

#include "engine/Log.hpp"
#include "platform/Services.hpp"

bool GoogleApiHelper::IsPlayServicesAvailable() {
    const int status = mx::platform::Services::Gaming().StoreServicesStatus();
    mx::log::Infof("GALogController Log IsPlayServicesAvailable value:{}", status);
    return status == 0;
}
