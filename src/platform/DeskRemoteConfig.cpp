/*
 * Stands in for a config server with a local JSON file, which is read again on every call, so an
 * edited file counts from the next read on.
 */
#include "platform/DeskRemoteConfig.hpp"

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "platform/ConfigValues.hpp"

namespace mx::platform {

bool DeskRemoteConfig::ReadServer(std::map<std::string, std::string, std::less<>>& out) {
    const auto file = data_dir_ / "remote_config.json";
    std::string text;
    if (!FileHelper::ReadBytes(file, 1 << 20, text)) {
        log::Infof("[RemoteConfig] no {}: the fetch brings nothing", file.string());
        return false;
    }
    return ConfigValues::Parse(text, file.string(), out);
}

}  // namespace mx::platform
