#pragma once
// Base of a configuration record read from a JSON text asset found by LoaderHelper.
// T needs nlohmann from_json for ordered_json. A document that does not parse, or does
// not fit T, is logged and counts as missing.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"

template <class T>
class JsonConfig {
public:
    static std::optional<T> Get(std::string_view fileName) {
        auto asset = LoaderHelper::GetAsset<mx::TextAsset>(fileName);
        if (!asset) return std::nullopt;
        return Parse(asset->text, fileName);
    }

    // The parse on its own (callers holding the text already, and tests).
    static std::optional<T> Parse(std::string_view text, std::string_view what) {
        auto j = nlohmann::ordered_json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            mx::log::Errorf("[Config] {} is not valid JSON", what);
            return std::nullopt;
        }
        try {
            return j.template get<T>();
        } catch (const std::exception& e) {
            mx::log::Errorf("[Config] {} does not fit its record: {}", what, e.what());
            return std::nullopt;
        }
    }
};
