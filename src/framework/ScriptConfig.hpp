#pragma once
// Base of a configuration record stored as a data asset (".asset", JSON of the record's
// fields). T names itself with `static constexpr std::string_view TypeName` and has
// nlohmann from_json for ordered_json. Missing or unreadable assets give nothing (logged).

#include <optional>
#include <string>
#include <string_view>

#include "engine/Log.hpp"
#include "engine/bundle/DataAsset.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/PlatformHelper.hpp"

template <class T>
class ScriptConfig {
public:
    static std::optional<T> Get(std::string_view fileName) {
        auto asset = LoaderHelper::GetAsset<mx::DataAsset>(fileName);
        if (!asset) return std::nullopt;
        try {
            return asset->json.template get<T>();
        } catch (const std::exception& e) {
            mx::log::Errorf("[Config] {} does not fit its record: {}", fileName, e.what());
            return std::nullopt;
        }
    }
    static std::optional<T> GetDefault() { return Get(std::string(T::TypeName) + ".asset"); }
    static std::optional<T> GetPlatformDefault() {
        return Get(PlatformHelper::GetPlatformName() + "/" + std::string(T::TypeName) + ".asset");
    }
};
