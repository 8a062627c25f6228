#pragma once
// Put on a camera: the camera draws into its own render texture of the screen's pixel size
// and RawImage shows that texture. The camera owns the texture.

#include "engine/Component.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/RawImage.hpp"

class UICanvas3D : public mx::Component {
public:
    mx::Weak<mx::RawImage> RawImage;

    void Awake() override;
    // The texture is made once a renderer draws; picks it up then.
    void LateUpdate() override;

private:
    void Attach();
    SDL_Texture* shown_ = nullptr;  // what the raw image was last given
};
