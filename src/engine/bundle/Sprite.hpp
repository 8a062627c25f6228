#pragma once
// A decoded image (PNG or JPEG) as an SDL surface in pixels, shared by every holder; the
// surface is freed when the last holder lets go, so an unloaded bundle never leaves one dangling.

#include <memory>
#include <string>
#include <string_view>

#include "engine/bundle/AssetLoadContext.hpp"

struct SDL_Surface;

namespace mx {

class Sprite {
public:
    static constexpr std::string_view kDefaultExtension = "";
    static bool AcceptsExtension(std::string_view ext) {
        return ext == "png" || ext == "jpg" || ext == "jpeg";
    }
    static std::shared_ptr<const Sprite> Decode(const AssetLoadContext& ctx);

    Sprite(std::string sprite_name, std::shared_ptr<SDL_Surface> pixels);

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    SDL_Surface* Surface() const { return surface_.get(); }

private:
    std::string name_;
    std::shared_ptr<SDL_Surface> surface_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace mx
