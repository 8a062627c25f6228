#pragma once
// A sprite atlas "<name>.spriteatlas": {"sprites": {"<sprite>": "<PNG entry>"}}. The PNG
// entries are sprites of the same bundle; all are decoded when the atlas loads. A sprite
// whose entry is missing is left out with a warning.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bundle/AssetLoadContext.hpp"
#include "engine/bundle/Sprite.hpp"

namespace mx {

class SpriteAtlas {
public:
    static constexpr std::string_view kDefaultExtension = "";
    static bool AcceptsExtension(std::string_view ext) { return ext == "spriteatlas"; }
    static std::shared_ptr<const SpriteAtlas> Decode(const AssetLoadContext& ctx);

    // The named sprite, or null.
    std::shared_ptr<const Sprite> GetSprite(std::string_view sprite_name) const;
    std::size_t SpriteCount() const { return sprites_.size(); }

    std::string name;

private:
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
};

}  // namespace mx
