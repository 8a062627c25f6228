#pragma once
// An invisible graphic that only catches touches in its rect: it draws nothing and its
// mesh stays empty whatever asks for a redraw.

#include "engine/ui/Graphic.hpp"

class UIEmpty : public mx::Graphic {
protected:
    void OnPopulateMesh(mx::Mesh& mesh) override { mesh.Clear(); }
};
