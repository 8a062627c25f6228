/*
 * Reads an atlas document and resolves its sprites through the context's sibling loader, which
 * leaves GetSprite a plain map lookup. A malformed document gives null, while an atlas with no
 * usable entry is still valid and empty.
 */
#include "engine/bundle/SpriteAtlas.hpp"

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"

namespace mx {

std::shared_ptr<const SpriteAtlas> SpriteAtlas::Decode(const AssetLoadContext& ctx) {
    auto doc = nlohmann::json::parse(ctx.bytes, nullptr, false);
    // Tested left to right: doc["sprites"] is reached only once doc is known to be an object with
    // that key.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        log::Errorf("[Assetbundle] {} is not a sprite atlas (expected {{\"sprites\": {{...}}}})", ctx.path);
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = AssetNameOf(ctx.path);
    for (const auto& [sprite_name, entry] : doc["sprites"].items()) {
        std::shared_ptr<const Sprite> sprite;
        // A value that is not a string leaves sprite null and ends in the warning below.
        if (entry.is_string() && ctx.sibling_sprite)
            sprite = ctx.sibling_sprite(entry.get_ref<const std::string&>());
        if (!sprite) {
            log::Warningf("[Assetbundle] {}: sprite \"{}\" has no image {}", ctx.path, sprite_name,
                          entry.dump());
            continue;
        }
        atlas->sprites_.emplace(sprite_name, std::move(sprite));
    }
    return atlas;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view sprite_name) const {
    auto it = sprites_.find(sprite_name);
    return it == sprites_.end() ? nullptr : it->second;
}

}  // namespace mx
