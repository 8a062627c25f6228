#pragma once
// A scroll list item that switches its graphics off while it lies wholly off screen and
// on again as soon as any part of it is back, so long lists draw only what shows. Screen
// y in reference pixels (bottom 0, top 1920), through the camera of the item's canvas.

#include <vector>

#include "engine/Component.hpp"
#include "engine/Weak.hpp"

namespace mx {
class Graphic;
}

class ScrollViewItemCulling : public mx::Component {
public:
    float _height = 0;  // the item's own rect, in screen pixels
    bool _shown = true;
    float _minRefY = 0;
    float _maxRefY = 0;
    std::vector<mx::Weak<mx::Graphic>> _graphics;  // the item's and its children's, taken at start

    void Start() override;
    void Update() override;

private:
    // The screen y of the rect's centre.
    float CenterY() const;
};
