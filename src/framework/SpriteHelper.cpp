/*
 * Turns sprite and atlas names into shared assets through LoaderHelper; the two-name lookup
 * fetches the atlas first and then asks it for the sprite.
 */
#include "framework/SpriteHelper.hpp"

#include <string>

#include "framework/LoaderHelper.hpp"

std::shared_ptr<const mx::SpriteAtlas> SpriteHelper::GetSrpiteAtlas(std::string_view spriteAtlasName) {
    // Without this check an empty name would become a request for a bare ".spriteatlas".
    if (spriteAtlasName.empty()) return nullptr;
    return LoaderHelper::GetAsset<mx::SpriteAtlas>(std::string(spriteAtlasName) + ".spriteatlas");
}

std::shared_ptr<const mx::Sprite> SpriteHelper::GetSrpite(std::string_view spriteName) {
    return LoaderHelper::GetAsset<mx::Sprite>(spriteName);
}

std::shared_ptr<const mx::Sprite> SpriteHelper::GetSrpite(std::string_view spriteAtlasName,
                                                          std::string_view spriteName) {
    auto atlas = GetSrpiteAtlas(spriteAtlasName);
    return atlas ? atlas->GetSprite(spriteName) : nullptr;
}
