#include "aquarium/AquariumScreens.hpp"

#include "engine/Node.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "framework/ScreenSizeHelper.hpp"

void AquariumScreens::FitBelowNotch(mx::Node* view) {
    if (!view) return;
    // The inset is in screen pixels; the rect is in canvas units.
    float scale = 1;
    if (auto* scaler = view->GetComponentInParent<mx::CanvasScaler>()) scale = scaler->ScaleFactor();
    if (!(scale > 0)) scale = 1;
    const float inset = ScreenSizeHelper::ScreenOffsetTop() / scale;
    mx::Vec2 at = view->AnchoredPosition();
    at.y -= inset;
    // The edges as offsets from the anchors; the bottom one goes to 0, the top one stays.
    const float top = at.y + view->size.y * (1 - view->pivot.y);
    view->size.y = top;
    at.y = view->size.y * view->pivot.y;
    view->SetAnchoredPosition(at);
}
