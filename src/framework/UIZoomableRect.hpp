#pragma once
// An area the player pinches to zoom: while two or more fingers touch, each finger's drag
// grows or shrinks Target (its own node when unset) about the fingers' centre, between
// MinSize and MaxSize; ZoomTo and ZoomToCenter zoom it in by themselves. Zooming about a
// point moves the target's pivot onto that point first (the content keeps its place), so
// what lies under the fingers stays under them. Needs multi-touch on, which its host
// switches. Points are screen reference pixels; sizes are scale factors; times seconds.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/ui/PointerEvents.hpp"

class UIZoomableRect : public mx::Component,
                       public mx::IInitializePotentialDragHandler,
                       public mx::IBeginDragHandler,
                       public mx::IDragHandler,
                       public mx::IEndDragHandler {
public:
    static constexpr float kReferencePixelsPerUnit = 100;
    static constexpr float kShortestZoom = 0.3f;

    mx::Weak<mx::Node> Target;
    float MinSize = 1;
    float MaxSize = 5;
    float MaxZoomTime = 1;
    mx::Ease ScaleEase = mx::Ease::Linear;
    mx::Ease MoveEase = mx::Ease::Linear;

    mx::Node* GetTarget() const;
    void ZoomTo(mx::Vec2 screen_point);
    void ZoomToCenter(mx::Vec3 world_position);
    void DoScale(mx::Vec2 screen_point, float size);

    void OnInitializePotentialDrag(mx::PointerEventData& e) override;
    void OnBeginDrag(mx::PointerEventData&) override {}
    void OnDrag(mx::PointerEventData& e) override;
    void OnEndDrag(mx::PointerEventData&) override {}

private:
    // Seconds to zoom from `from` to the maximum; negative when the limits are equal.
    float ZoomSeconds(float from) const;
    mutable bool warned_ = false;  // the equal limits are told once
};
