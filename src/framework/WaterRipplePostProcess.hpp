#pragma once
// The water ripple as a full-screen image effect on the main camera: while switched on, the
// frame is drawn through the ripple material. The material's five "_Ripple{n}" slots (centre
// in screen fractions, y up; scale; strength) each make a ring of radius scale x 200 screen
// units (reference pixels: scale x 200 x width / 1080 pixels on screen), 80 frame pixels
// wide, that pushes the picture outward by up to strength x 18 frame pixels with a cosine
// profile: most at the ring's middle, nothing at its edges. The picture is cut into a grid with a vertex every
// 24 frame pixels, made once per frame size; only vertices near a running slot move, and
// only the grid cells they touch are drawn again, so pixels off the rings stay as they were.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/ui/ImageEffect.hpp"

namespace mx {
class Material;
}

class RippleMesh {
public:
    static constexpr int kSpacing = 24;         // frame pixels between grid vertices
    static constexpr float kRadius = 200;       // screen units per unit of scale
    static constexpr float kRingWidth = 80;     // frame pixels
    static constexpr float kPush = 18;          // frame pixels at strength 1
    static constexpr int kSlots = 5;

    // The cells the material's running slots distort, for a frame of width x height pixels.
    const mx::Mesh& Update(const mx::Material& material, int width, int height);
    int Columns() const { return cols_; }
    int Rows() const { return rows_; }

private:
    void Build(int width, int height);

    int width_ = 0, height_ = 0;
    int cols_ = 0, rows_ = 0;  // vertices per row and per column
    std::vector<mx::Vec2> base_;     // grid positions, reference pixels, y up
    std::vector<mx::Vec2> push_;     // how far each vertex's picture comes from, this frame
    std::vector<int> moved_;         // vertices pushed this frame
    std::vector<std::uint8_t> cell_;  // cells to draw this frame
    std::vector<int> cells_;
    mx::Mesh mesh_;
};

class WaterRipplePostProcess : public mx::ImageEffect {
public:
    std::shared_ptr<mx::Material> WaterRippleMat;

    // Off from the start: the camera exists before any screen with water (the loading
    // screen), and only a touch on water switches it on.
    void Awake() override { enabled = false; }

    const mx::Mesh& EffectMesh(int width, int height) override;

private:
    RippleMesh mesh_;
    mx::Mesh empty_;
};
