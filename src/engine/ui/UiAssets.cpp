/*
 * Looks up UI assets by name and reads the slice borders stored beside a sprite. Both public
 * lookups go through FindAsset and share one set of names already warned about, which
 * ResetWarnings empties. Failed lookups are not remembered, so an asset whose bundle loads later
 * is found on the next call.
 */
#include "engine/ui/UiAssets.hpp"

#include <set>
#include <string>

#include "engine/Log.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/JsonAsset.hpp"
#include "engine/bundle/Resources.hpp"
#include "engine/bundle/Sprite.hpp"

namespace mx {
namespace {

std::set<std::string, std::less<>>& Warned() {
    static std::set<std::string, std::less<>> w;
    return w;
}

template <class T>
std::shared_ptr<const T> FindAsset(std::string_view name) {
    // The first loaded bundle that has the asset wins, so a bundle can replace a shipped resource
    // of the same name.
    for (const auto& b : AssetBundles::GetAllLoadedAssetBundles())
        if (b && b->IsLoaded())
            if (auto a = b->LoadAsset<T>(name)) return a;
    return Resources::Load<T>(name);
}

}  // namespace

std::shared_ptr<const Sprite> UiAssets::FindSprite(std::string_view name) {
    if (name.empty()) return nullptr;
    auto sprite = FindAsset<Sprite>(name);
    // The name is recorded only when the lookup failed; insert reports true just the first time,
    // which limits the log to one line.
    if (!sprite && Warned().insert(std::string(name)).second)
        log::Warningf("[UI] sprite {} is missing or unreadable; nothing is drawn for it", name);
    return sprite;
}

std::array<float, 4> UiAssets::SliceBorder(std::string_view sprite_name) {
    std::array<float, 4> border{0, 0, 0, 0};
    if (sprite_name.empty()) return border;
    auto doc = FindAsset<JsonAsset>(std::string(sprite_name) + ".json");
    // A sprite without a sidecar is an ordinary case and gets no warning.
    if (!doc) return border;
    const auto& j = doc->json;
    if (!j.is_object() || !j.contains("border") || !j["border"].is_array() || j["border"].size() != 4) {
        if (Warned().insert(std::string(sprite_name) + ".json").second)
            log::Warningf("[UI] {}.json has no border [left, bottom, right, top]; the sprite is not sliced",
                          sprite_name);
        return border;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& v = j["border"][i];
        // Non-numbers and negative sizes count as 0: [12, -3, "x", 8] gives {12, 0, 0, 8}.
        border[i] = v.is_number() && v.get<float>() > 0 ? v.get<float>() : 0.f;
    }
    return border;
}

void UiAssets::ResetWarnings() {
    Warned().clear();
}

}  // namespace mx
