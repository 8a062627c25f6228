#include "framework/ServerConfig.hpp"

#include "engine/Log.hpp"
#include "framework/JsonConfig.hpp"

std::optional<ServerConfig> ServerConfig::Get(std::string_view fileName) {
    return JsonConfig<ServerConfig>::Get(fileName);
}

void from_json(const nlohmann::ordered_json& j, ServerConfig& config) {
    config = ServerConfig{};
    if (!j.is_object()) throw std::invalid_argument("expected an object");
    auto it = j.find("DownloadServerPath");
    if (it == j.end()) return;
    if (it->is_string()) {
        config.DownloadServerPath = it->get<std::string>();
    } else if (!it->is_null()) {
        mx::log::Warning("[Config] server_config.json: DownloadServerPath is not a text, read as \"\"");
    }
}
