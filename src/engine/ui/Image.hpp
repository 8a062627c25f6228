#pragma once
// An image: a sprite stretched over the rect, or a solid rectangle of its colour when it
// has none. Simple, sliced (nine-slice borders in reference pixels, from the sprite's
// sidecar or set by hand) or filled (horizontal, vertical, radial 360 by fill amount 0..1).
// The gray look draws a grey copy of the sprite's texture, made once per sprite. With an
// alpha hit threshold above 0 the pointer only picks it where the sprite's pixel is at least
// that opaque (the sprite mapped straight over the rect).

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.hpp"

namespace mx {

class Sprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    // Origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom,
    // 1 right, 2 top, 3 left.
    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    // By asset name, with its sidecar borders; an unknown name leaves no sprite (warned once).
    void SetSprite(std::string_view name);
    // The name a missing sprite was asked by ("" when none was).
    const std::string& SpriteName() const { return sprite_name_; }

    ImageType GetType() const { return type_; }
    void SetType(ImageType t);
    FillMethod GetFillMethod() const { return fill_method_; }
    void SetFillMethod(FillMethod m);
    float GetFillAmount() const { return fill_amount_; }
    void SetFillAmount(float amount);
    int GetFillOrigin() const { return fill_origin_; }
    void SetFillOrigin(int origin);
    bool GetFillClockwise() const { return fill_clockwise_; }
    void SetFillClockwise(bool clockwise);
    bool GetFillCenter() const { return fill_center_; }
    void SetFillCenter(bool fill);
    // Left, bottom, right, top.
    const std::array<float, 4>& GetBorder() const { return border_; }
    void SetBorder(std::array<float, 4> border);
    bool GetGray() const { return gray_; }
    void SetGray(bool gray) { gray_ = gray; }

    // 0..1; 0 picks the whole rect.
    float alpha_hit_test_minimum_threshold = 0;
    bool HitTest(Vec2 local) const override;

    // Sizes the rect to the sprite's pixels.
    void SetNativeSize();

    SDL_Texture* GetTexture(SDL_Renderer* renderer) override;
    bool WantsTexture() const override { return sprite_ != nullptr; }
    SDL_Texture* GetSilhouette(SDL_Renderer* renderer) override;

protected:
    void OnPopulateMesh(Mesh& mesh) override;

private:
    void Sliced(Mesh& mesh, Vec2 a, Vec2 b) const;
    void Filled(Mesh& mesh, Vec2 a, Vec2 b) const;

    std::shared_ptr<const Sprite> sprite_;
    std::string sprite_name_;
    ImageType type_ = ImageType::Simple;
    FillMethod fill_method_ = FillMethod::Radial360;
    float fill_amount_ = 1;
    int fill_origin_ = 0;
    bool fill_clockwise_ = true;
    bool fill_center_ = true;
    bool gray_ = false;
    std::array<float, 4> border_{0, 0, 0, 0};
};

}  // namespace mx
