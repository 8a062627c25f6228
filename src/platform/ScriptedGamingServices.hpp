#pragma once
// Gaming services that tests script: the start answers at once on the caller's thread
// (or never), and the store-services check answers a fixed status.

#include <string>
#include <vector>

#include "platform/GamingServices.hpp"

namespace mx::platform {

class ScriptedGamingServices : public GamingServices {
public:
    void Initialize(const std::string& environment, std::function<void(bool ok)> done) override {
        environments.push_back(environment);
        if (answers && done) done(start_ok);
    }
    int StoreServicesStatus() override {
        ++status_checks;
        return store_services_status;
    }

    bool answers = true;
    bool start_ok = true;
    int store_services_status = 0;
    std::vector<std::string> environments;
    int status_checks = 0;
};

}  // namespace mx::platform
