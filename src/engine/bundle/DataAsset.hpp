#pragma once
// A serialised data asset (".asset"): a JSON document with the record's fields, parsed once.
// A document that does not parse is logged and counts as missing.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetLoadContext.hpp"

namespace mx {

class DataAsset {
public:
    static constexpr std::string_view kDefaultExtension = "";
    static bool AcceptsExtension(std::string_view ext) { return ext == "asset"; }
    static std::shared_ptr<const DataAsset> Decode(const AssetLoadContext& ctx);

    std::string name;
    nlohmann::ordered_json json;
};

}  // namespace mx
