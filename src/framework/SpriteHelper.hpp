#pragma once
// Sprite lookups through LoaderHelper: a single sprite by name, or one sprite of an atlas
// "<atlas>.spriteatlas". Static, no state; the names are the game's own.

#include <memory>
#include <string_view>

#include "engine/bundle/Sprite.hpp"
#include "engine/bundle/SpriteAtlas.hpp"

class SpriteHelper {
public:
    static std::shared_ptr<const mx::SpriteAtlas> GetSrpiteAtlas(std::string_view spriteAtlasName);
    static std::shared_ptr<const mx::Sprite> GetSrpite(std::string_view spriteName);
    // Null when the atlas or the sprite in it is missing.
    static std::shared_ptr<const mx::Sprite> GetSrpite(std::string_view spriteAtlasName,
                                                       std::string_view spriteName);
};
