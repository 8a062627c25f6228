#pragma once
// Remote configuration at the desk: the service is always available and a fetch
// brings the values of "remote_config.json" in the data folder (a flat JSON object),
// so a person can change pacing without a server. No file means a failed fetch.

#include <filesystem>

#include "platform/ScriptedRemoteConfig.hpp"

namespace mx::platform {

class DeskRemoteConfig : public ScriptedRemoteConfig {
public:
    explicit DeskRemoteConfig(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

protected:
    bool ReadServer(std::map<std::string, std::string, std::less<>>& out) override;

private:
    std::filesystem::path data_dir_;
};

}  // namespace mx::platform
