/*
 * Reads the ripple's settings from a JSON asset on top of the defaults built into the struct. Load
 * checks the fields one by one, so a bad field costs only its own default and the caller gets a
 * usable result even with no asset.
 */
#include "framework/WaterRippleSettings.hpp"

#include "engine/Log.hpp"
#include "engine/bundle/DataAsset.hpp"
#include "framework/LoaderHelper.hpp"

WaterRippleSettings WaterRippleSettings::Load() {
    WaterRippleSettings s;
    auto asset = LoaderHelper::GetAsset<mx::DataAsset>(kAssetName);
    if (!asset) {
        mx::log::Warningf("[WaterRipple] no {} asset; the default ripple is used", kAssetName);
        return s;
    }
    const auto& j = asset->json;
    auto number = [&j](const char* key, float& out) {
        auto it = j.find(key);
        // Checked after the conversion to float, since a JSON number can be finite as a double and
        // too large for a float.
        if (it != j.end() && it->is_number() && std::isfinite(it->get<float>())) {
            out = it->get<float>();
            return;
        }
        mx::log::Warningf("[WaterRipple] {} has no number {}; {} is used", kAssetName, key, out);
    };
    number("Duration", s.Duration);
    number("Strength", s.Strength);
    auto scale = j.find("Scale");
    if (scale != j.end() && scale->is_array() && scale->size() == 2 && (*scale)[0].is_number() &&
        (*scale)[1].is_number()) {
        s.Scale = {(*scale)[0].get<float>(), (*scale)[1].get<float>()};
    } else {
        mx::log::Warningf("[WaterRipple] {} has no Scale [start, end]; (1, 2) is used", kAssetName);
    }
    // Runs after the read so that a zero or negative value from the asset is caught: -1 is logged
    // and then replaced by 0.15.
    if (!(s.Duration > 0)) {
        mx::log::Warningf("[WaterRipple] {} Duration {} is not above 0; 0.15 is used", kAssetName, s.Duration);
        s.Duration = 0.15f;
    }
    return s;
}
