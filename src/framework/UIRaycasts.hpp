#pragma once
// An invisible graphic whose touch area is the union of its direct children's graphics
// (collected on creation); only those that are touch targets count. Draws nothing.

#include <vector>

#include "engine/Weak.hpp"
#include "engine/ui/Graphic.hpp"

class UIRaycasts : public mx::Graphic {
public:
    void Awake() override;
    bool HitTest(mx::Vec2 local) const override;

protected:
    void OnPopulateMesh(mx::Mesh& mesh) override { mesh.Clear(); }

private:
    std::vector<mx::Weak<mx::Graphic>> graphics_;
};
