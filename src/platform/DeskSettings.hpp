#pragma once
// "services.json" in the data folder: how the desk stand-ins answer, section by
// section ("ads", "store", "gaming_services"). A missing file means the defaults; a
// broken one is reported and the defaults are used.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mx::platform {

class DeskSettings {
public:
    static constexpr const char* kFileName = "services.json";

    // The named section as an object ({} when absent or not an object).
    static nlohmann::json Section(const std::filesystem::path& data_dir, std::string_view section);

    // Typed reads of a member, with the fallback when missing or of the wrong kind (warned).
    static double Number(const nlohmann::json& object, std::string_view key, double fallback);
    static std::string Text(const nlohmann::json& object, std::string_view key, std::string_view fallback);
};

}  // namespace mx::platform
