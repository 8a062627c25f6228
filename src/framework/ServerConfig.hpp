#pragma once
// The content server's settings, from "server_config.json" in the configuration bundle.
// DownloadServerPath is the server's base address, a deployment setting ("" when unset).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct ServerConfig {
    std::string DownloadServerPath;

    // Nothing when the document is missing or unreadable.
    static std::optional<ServerConfig> Get(std::string_view fileName);
    static std::optional<ServerConfig> GetDefault() { return Get("server_config.json"); }
};

// A member of the wrong type reads as "" with a warning; unknown members are ignored.
void from_json(const nlohmann::ordered_json& j, ServerConfig& config);
