#pragma once
// Gaming services at the desk: the start completes on a worker thread after 0.1 s; the
// store-services status is the "store_services_status" of services.json's
// "gaming_services" section (0, available, by default). Workers are joined on destruction.

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/GamingServices.hpp"

namespace mx::platform {

class DeskGamingServices : public GamingServices {
public:
    explicit DeskGamingServices(const std::filesystem::path& data_dir);
    ~DeskGamingServices() override;
    void Initialize(const std::string& environment, std::function<void(bool ok)> done) override;
    int StoreServicesStatus() override { return status_; }

private:
    int status_ = 0;
    std::mutex mutex_;
    std::vector<std::jthread> workers_;
};

}  // namespace mx::platform
