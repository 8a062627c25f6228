/*
 * Turns the ripple slots of a material into a mesh that redraws the frame where rings distort it.
 * EffectMesh hands the material to Update, which calls Build when the frame size changes, undoes
 * the marks of the last call, adds up the push of the running slots per vertex and writes one quad
 * per marked cell. The lists moved_ and cells_ remember which entries of the large arrays are
 * dirty, so clearing costs as much as the last rings and not the whole grid. The returned mesh is
 * a member that the next call overwrites.
 */
#include "framework/WaterRipplePostProcess.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/App.hpp"
#include "engine/render/Material.hpp"

namespace {

constexpr float kRefW = static_cast<float>(mx::App::kReferenceWidth);
constexpr float kRefH = static_cast<float>(mx::App::kReferenceHeight);
const char* const kSlotNames[RippleMesh::kSlots] = {"_Ripple1", "_Ripple2", "_Ripple3", "_Ripple4", "_Ripple5"};

}  // namespace

void RippleMesh::Build(int width, int height) {
    width_ = width;
    height_ = height;
    // Rounds the cell count up and adds one for the closing vertex: a width of 1100 gives 1123 /
    // 24 = 46 cells and 47 columns, the last cell being narrower.
    cols_ = (width + kSpacing - 1) / kSpacing + 1;
    rows_ = (height + kSpacing - 1) / kSpacing + 1;
    base_.resize(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_));
    for (int j = 0; j < rows_; ++j)
        for (int i = 0; i < cols_; ++i) {
            // The last row and column sit on the frame's edge.
            const float px = std::min(static_cast<float>(i * kSpacing), static_cast<float>(width));
            const float py = std::min(static_cast<float>(j * kSpacing), static_cast<float>(height));
            base_[static_cast<std::size_t>(j * cols_ + i)] = {px / static_cast<float>(width) * kRefW,
                                                               py / static_cast<float>(height) * kRefH};
        }
    push_.assign(base_.size(), {});
    // The old indices belong to the previous grid size and could lie outside the new arrays, so
    // both lists are emptied with them.
    moved_.clear();
    cell_.assign(static_cast<std::size_t>(cols_ - 1) * static_cast<std::size_t>(rows_ - 1), 0);
    cells_.clear();
}

const mx::Mesh& RippleMesh::Update(const mx::Material& material, int width, int height) {
    if (width <= 0 || height <= 0) {
        mesh_.Clear();
        return mesh_;
    }
    // Must come before the resets below, which index arrays sized by Build.
    if (width != width_ || height != height_) Build(width, height);
    for (int v : moved_) push_[static_cast<std::size_t>(v)] = {};
    moved_.clear();
    for (int c : cells_) cell_[static_cast<std::size_t>(c)] = 0;
    cells_.clear();
    mesh_.Clear();

    const float step_x = kRefW * static_cast<float>(kSpacing) / static_cast<float>(width);
    const float step_y = kRefH * static_cast<float>(kSpacing) / static_cast<float>(height);
    for (const char* name : kSlotNames) {
        const mx::Vec4 slot = material.GetVector(name);
        // Written as a negated test so that a NaN strength is skipped too.
        if (!(slot.w > 0)) continue;
        const mx::Vec2 c{slot.x * kRefW, slot.y * kRefH};
        // The radius grows with the screen; the ring's width and push are frame pixels.
        const float per_pixel = kRefW / static_cast<float>(width);
        const float r = slot.z * kRadius;
        const float half = kRingWidth * 0.5f * per_pixel;
        const float push = slot.w * kPush * per_pixel;
        const float reach = r + half;
        // Limits the scan to the grid box around the ring, clamped to the grid; a ring wholly
        // outside gives an empty range.
        const int i0 = std::max(0, static_cast<int>(std::floor((c.x - reach) / step_x)));
        const int i1 = std::min(cols_ - 1, static_cast<int>(std::ceil((c.x + reach) / step_x)));
        const int j0 = std::max(0, static_cast<int>(std::floor((c.y - reach) / step_y)));
        const int j1 = std::min(rows_ - 1, static_cast<int>(std::ceil((c.y + reach) / step_y)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const int v = j * cols_ + i;
                const mx::Vec2 d = base_[static_cast<std::size_t>(v)] - c;
                const float dist = d.Length();
                // Runs from -1 at the ring's inner edge through 0 at its middle to 1 at the outer
                // edge. With a 1080 pixel wide frame, scale 1 and strength 1, r is 200 and half is
                // 40, so a vertex at distance 220 has t = 0.5 and moves 18 x cos(45 degrees),
                // about 12.7.
                const float t = (dist - r) / half;
                // The distance test also keeps the division by dist below away from zero.
                if (t <= -1 || t >= 1 || dist < 1e-3f) continue;
                const float m = push * std::cos(t * std::numbers::pi_v<float> * 0.5f);
                mx::Vec2& p = push_[static_cast<std::size_t>(v)];
                // Tested before the push is added. Pushes that cancel out exactly can list a
                // vertex twice, which is harmless since the list serves only to zero entries.
                if (p.x == 0 && p.y == 0) moved_.push_back(v);
                p += d / dist * m;
                // The cells around a moved vertex are drawn again.
                for (int cj = std::max(0, j - 1); cj <= std::min(rows_ - 2, j); ++cj)
                    for (int ci = std::max(0, i - 1); ci <= std::min(cols_ - 2, i); ++ci) {
                        const int cell = cj * (cols_ - 1) + ci;
                        if (!cell_[static_cast<std::size_t>(cell)]) {
                            cell_[static_cast<std::size_t>(cell)] = 1;
                            cells_.push_back(cell);
                        }
                    }
            }
    }
    if (cells_.empty()) return mesh_;
    mesh_.vertices.reserve(cells_.size() * 4);
    mesh_.indices.reserve(cells_.size() * 6);
    for (int cell : cells_) {
        const int ci = cell % (cols_ - 1), cj = cell / (cols_ - 1);
        const int corner[4] = {cj * cols_ + ci, cj * cols_ + ci + 1, (cj + 1) * cols_ + ci + 1, (cj + 1) * cols_ + ci};
        const int base = static_cast<int>(mesh_.vertices.size());
        for (int v : corner) {
            const mx::Vec2 at = base_[static_cast<std::size_t>(v)];
            // The picture moves outward: this point shows what lay nearer the centre.
            const mx::Vec2 from = at - push_[static_cast<std::size_t>(v)];
            // Neighbouring quads share no vertices, yet they meet without a gap because both read
            // the same base_ and push_ entries. The texture's v runs against y, hence the 1 minus.
            mesh_.vertices.push_back({at, mx::Color::White(), {from.x / kRefW, 1 - from.y / kRefH}});
        }
        mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh_;
}

const mx::Mesh& WaterRipplePostProcess::EffectMesh(int width, int height) {
    if (!WaterRippleMat) return empty_;
    return mesh_.Update(*WaterRippleMat, width, height);
}
