/*
 * Simulates a slow service start: Initialize returns at once and a worker thread reports success
 * later, so done runs off the caller's thread and must allow for that.
 */
#include "platform/DeskGamingServices.hpp"

#include <chrono>

#include "engine/Log.hpp"
#include "platform/DeskSettings.hpp"

namespace mx::platform {

DeskGamingServices::DeskGamingServices(const std::filesystem::path& data_dir) {
    const auto section = DeskSettings::Section(data_dir, "gaming_services");
    status_ = static_cast<int>(DeskSettings::Number(section, "store_services_status", 0));
}

DeskGamingServices::~DeskGamingServices() {
    std::lock_guard lock(mutex_);
    // Destroying a jthread requests a stop and then joins, so this can wait out a sleep.
    workers_.clear();  // joins
}

void DeskGamingServices::Initialize(const std::string& environment, std::function<void(bool ok)> done) {
    log::Infof("[Platform] gaming services starting in \"{}\"", environment);
    std::lock_guard lock(mutex_);
    workers_.emplace_back([done = std::move(done)](std::stop_token stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A worker stopped during its sleep ends without calling done.
        if (!stop.stop_requested() && done) done(true);
    });
}

}  // namespace mx::platform
