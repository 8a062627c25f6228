#pragma once
// Shows what _Camera sees in the raw image on its node: the camera draws into its own
// 1920x1080 render texture, shown at native size. The camera owns the texture; it goes
// when this component is destroyed (or with the camera, whichever is first).

#include "engine/Component.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Camera.hpp"

class UIRenderImage : public mx::Component {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    mx::Weak<mx::Camera> _Camera;

    void Start() override;
    // The texture is made once a renderer draws; picks it up then.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Attach();
    SDL_Texture* shown_ = nullptr;  // what the raw image was last given
    bool started_ = false;
};
