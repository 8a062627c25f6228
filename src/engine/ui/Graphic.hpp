#pragma once
// A UI graphic: builds a vertex mesh in its node's local rect (reference pixels, origin at
// the pivot) and keeps it until something that shapes it changes: its own settings, the
// rect's size or pivot, or a mesh modifier on the same node (shadows, outlines, bends),
// which run in component order after the graphic builds. Colour is baked into the mesh;
// the tint (buttons) and canvas-group alpha are applied as it is drawn.

#include <cstddef>
#include <memory>

#include "engine/Math.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/ui/UiElement.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace mx {

class Material;

class Graphic : public UiElement {
public:
    Graphic() : UiElement(UiKind::Graphic) {}
    explicit Graphic(UiKind kind) : UiElement(kind) {}

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c);
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float a);
    // Multiplies the drawn colour without a rebuild (button states).
    const Color& GetTint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    // Whether the pointer raycast can pick this graphic.
    bool raycast_target = true;

    void SetVerticesDirty() { dirty_ = true; }
    // The mesh, rebuilt first when needed.
    const Mesh& GetMesh();
    // The local rect: min and max corners relative to the pivot.
    Vec2 RectMin() const;
    Vec2 RectMax() const;
    // Whether the pointer raycast picks the graphic at this local point: the rect by
    // default; graphics with a custom shape (alpha threshold, no hit area) override it.
    virtual bool HitTest(Vec2 local) const;
    // The texture to draw the mesh with (null: vertex colours only).
    virtual SDL_Texture* GetTexture(SDL_Renderer* /*renderer*/) { return nullptr; }
    // Drawn with a texture; when that texture cannot be had, nothing is drawn.
    virtual bool WantsTexture() const { return false; }
    // A renderer of the world rather than of the UI (particles): its own batch at its sorting
    // order, drawn through the camera outside canvases and in canvas space inside one.
    virtual bool IsWorldRenderer() const { return false; }
    virtual int SortingOrder() const { return 0; }
    // Added onto what lies below instead of blended over it.
    virtual bool AdditiveBlend() const { return false; }

    // Drawn with this material's shader when it names one the renderer knows (Material);
    // may be shared between graphics.
    std::shared_ptr<Material> material;
    // The texture's shape in white, for effects that lighten through it; null: the mesh's
    // own shape, untextured.
    virtual SDL_Texture* GetSilhouette(SDL_Renderer* /*renderer*/) { return nullptr; }

    // Meshes rebuilt since start-up (a steady frame rebuilds none).
    static std::size_t RebuildCount();

    void OnEnable() override { dirty_ = true; }

protected:
    virtual void OnPopulateMesh(Mesh& mesh) = 0;
    // Something outside the graphic's own settings changed its mesh (a font atlas grew).
    virtual bool NeedsRebuild() { return false; }

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    Mesh mesh_;
    bool dirty_ = true;
    Vec2 built_size_{-1, -1};
    Vec2 built_pivot_{-1, -1};
};

// Changes a graphic's mesh after it is built (Shadow, Outline, bends); one per node per kind.
class MeshModifier : public UiElement {
public:
    MeshModifier() : UiElement(UiKind::Modifier) {}
    virtual void ModifyMesh(Mesh& mesh) = 0;

    void OnEnable() override { MarkGraphicDirty(); }
    void OnDisable() override { MarkGraphicDirty(); }

protected:
    void MarkGraphicDirty();
};

}  // namespace mx
