#pragma once
// The servers' settings, from "server_config.json" in the configuration bundle, both
// deployment settings ("" when unset): DownloadServerPath is the content server's base
// address, ApiServerPath the web API's. A "server_config.json" in the data folder
// overrides the members it holds (desk runs against a local server).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct ServerConfig {
    std::string DownloadServerPath;
    std::string ApiServerPath;

    static constexpr std::string_view kFileName = "server_config.json";

    // Nothing when the document is missing or unreadable.
    static std::optional<ServerConfig> Get(std::string_view fileName);
    // The bundle's document with the data folder's overrides; nothing when neither exists.
    static std::optional<ServerConfig> GetDefault();
    // Applies the members of the override document at `file` (a broken one is logged
    // and changes nothing). False when there is no such file.
    static bool ApplyOverride(ServerConfig& config, const std::filesystem::path& file);
};

// A member of the wrong type reads as "" with a warning; unknown members are ignored.
void from_json(const nlohmann::ordered_json& j, ServerConfig& config);
