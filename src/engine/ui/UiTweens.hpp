#pragma once
// Tween shortcuts for the UI: canvas-group alpha, and the colour and alpha of images,
// labels, shadows and sprite renderers. Each is tied to its component (killed with it).

#include "engine/Math.hpp"
#include "engine/tween/Tweener.hpp"

namespace mx {

class CanvasGroup;
class Graphic;
class Shadow;

Tweener<float>& DOFade(CanvasGroup* group, float end, float duration);
Tweener<Color>& DOColor(Graphic* graphic, Color end, float duration);
Tweener<float>& DOFade(Graphic* graphic, float end, float duration);
Tweener<Color>& DOColor(Shadow* shadow, Color end, float duration);
Tweener<float>& DOFade(Shadow* shadow, float end, float duration);

}  // namespace mx
