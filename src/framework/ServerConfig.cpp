/*
 * Builds the settings in two layers: the bundle's document, then a file of the same name in the
 * data folder written over it. Both layers use ReadText, which leaves its target alone when the
 * key is absent, so an override may hold just one member. from_json resets the config first, so an
 * absent key ends as "" there.
 */
#include "framework/ServerConfig.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "framework/JsonConfig.hpp"

namespace {

// Reads `key` into `out` when present; the wrong type reads as "" with a warning.
void ReadText(const nlohmann::ordered_json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string()) {
        out = it->get<std::string>();
    } else {
        out.clear();
        // A null clears the text as well, only without the warning.
        if (!it->is_null())
            mx::log::Warningf("[Config] server_config.json: {} is not a text, read as \"\"", key);
    }
}

}  // namespace

std::optional<ServerConfig> ServerConfig::Get(std::string_view fileName) {
    return JsonConfig<ServerConfig>::Get(fileName);
}

std::optional<ServerConfig> ServerConfig::GetDefault() {
    auto config = Get(kFileName);
    if (const mx::App* app = mx::App::Current(); app && !app->DataDir().empty()) {
        ServerConfig merged = config.value_or(ServerConfig{});
        // True means that the file exists, not that it could be used: with no bundle document and
        // a broken override, the caller gets a config of empty strings, not an empty optional.
        if (ApplyOverride(merged, app->DataDir() / kFileName)) return merged;
    }
    return config;
}

bool ServerConfig::ApplyOverride(ServerConfig& config, const std::filesystem::path& file) {
    std::error_code ec;
    // With the error_code overload a failed lookup counts as no file and doesn't throw.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The final false turns parse exceptions off; broken text comes back as a discarded value,
    // tested next.
    auto j = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        mx::log::Errorf("[Config] {} is not a JSON object: ignored", file.string());
        return true;
    }
    ReadText(j, "DownloadServerPath", config.DownloadServerPath);
    ReadText(j, "ApiServerPath", config.ApiServerPath);
    return true;
}

void from_json(const nlohmann::ordered_json& j, ServerConfig& config) {
    config = ServerConfig{};
    if (!j.is_object()) throw std::invalid_argument("expected an object");
    ReadText(j, "DownloadServerPath", config.DownloadServerPath);
    ReadText(j, "ApiServerPath", config.ApiServerPath);
}
