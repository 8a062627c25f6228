#pragma once
// An orthographic camera looking at world space, centred on its node's world position.
// With the default size 9.6 the reference screen is 19.2 units high, 100 reference pixels
// a unit. Screen points are reference pixels of the 1080x1920 canvas, bottom-left origin.
// With a target size set it draws into its own SDL render texture (owned, made when a
// renderer first asks, destroyed with the camera) instead of the screen. Several cameras
// drawing to the screen take turns by depth, lowest first, each drawing its culling mask's
// layers: a solid-colour clear paints its background first, a depth-only clear draws over
// what the earlier ones drew.

#include <cstdint>
#include <string_view>

#include "engine/Math.hpp"
#include "engine/ui/UiElement.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace mx {

enum class CameraClearFlags { SolidColor, DepthOnly };

class Camera final : public UiElement {
public:
    static constexpr std::string_view kUiCameraName = "UI Camera";
    static constexpr float kDefaultOrthographicSize = 9.6f;

    Camera() : UiElement(UiKind::Camera) {}

    float orthographic_size = kDefaultOrthographicSize;
    // Bit n set: nodes on layer n are drawn by this camera.
    std::uint32_t culling_mask = 0xFFFFFFFFu;
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (culling_mask >> layer) & 1u; }
    // Order among the cameras drawing to the screen.
    float depth = 0;
    CameraClearFlags clear_flags = CameraClearFlags::SolidColor;
    Color background_color{11 / 255.f, 42 / 255.f, 74 / 255.f, 1};  // the app's own background

    // Pixel size of the render target; zero or less draws to the screen. A new size drops
    // the old texture.
    void SetTargetSize(int width, int height);
    bool HasTarget() const { return target_w_ > 0 && target_h_ > 0; }
    int TargetWidth() const { return target_w_; }
    int TargetHeight() const { return target_h_; }
    // The target texture, made on first call with a renderer; null without a target or renderer.
    SDL_Texture* TargetTexture(SDL_Renderer* renderer);
    // The texture made so far, or null.
    SDL_Texture* CurrentTarget() const { return target_; }
    void ReleaseTarget();

    // Reference pixels per world unit.
    float PixelsPerUnit() const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;

    // The camera on the root node "UI Camera", or null.
    static Camera* FindUiCamera();
    // The same, made as a persistent root node at the origin when there is none.
    static Camera* EnsureUiCamera();

    ~Camera() override;
    void OnDestroy() override { ReleaseTarget(); }

private:
    int target_w_ = 0, target_h_ = 0;
    SDL_Texture* target_ = nullptr;
};

}  // namespace mx
