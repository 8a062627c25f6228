#pragma once
// A full-screen effect on a camera (the "UI Camera"). While it is switched on (enabled), the
// frame is drawn into a render texture of the screen's size, copied to the screen, and then
// drawn once more through the effect's mesh on top, so only what the mesh covers changes and
// the rest of the picture stays exactly as it was. Switched off, drawing costs nothing extra.
// Mesh positions are reference pixels (bottom-left origin, y up); texture coordinates are
// 0..1 across the frame, v running down.

#include "engine/Component.hpp"
#include "engine/render/Mesh.hpp"

namespace mx {

class ImageEffect : public Component {
public:
    // The mesh for a frame of width x height pixels; empty: the frame as it is.
    virtual const Mesh& EffectMesh(int width, int height) = 0;
};

}  // namespace mx
