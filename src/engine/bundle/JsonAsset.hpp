#pragma once
// A ".json" document, parsed once into an ordered JSON value (key order kept as written).
// A document that does not parse is logged and counts as missing.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetLoadContext.hpp"

namespace mx {

class JsonAsset {
public:
    static constexpr std::string_view kDefaultExtension = "";
    static bool AcceptsExtension(std::string_view ext) { return ext == "json"; }
    static std::shared_ptr<const JsonAsset> Decode(const AssetLoadContext& ctx);

    std::string name;
    nlohmann::ordered_json json;
};

// Fills name and json from an entry's bytes; false (with a log line) when it does not parse.
// Shared by every asset kind that is a JSON document.
bool ParseJsonDocument(const AssetLoadContext& ctx, std::string& name, nlohmann::ordered_json& json);

}  // namespace mx
