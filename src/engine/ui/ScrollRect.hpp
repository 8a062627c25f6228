#pragma once
// A scroll view: drags move `content` inside `viewport` along the allowed axes; on release it
// glides on with its velocity, slowing by deceleration_rate per second. Clamped (the default)
// keeps the content within bounds; elastic lets a drag pull it past them against a growing
// resistance and springs it back within `elasticity` seconds once let go; unrestricted has no
// bounds. Normalized position 0..1 per axis: 0 shows the content's left or bottom edge, 1 its
// right or top edge; an axis whose content fits its viewport stays where it is. Views with
// behaviour of their own (page views, lists that report drag ends) derive from it and call
// the base handlers from theirs. Velocities are viewport units per second of real time.

#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiEvent.hpp"

namespace mx {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public UiElement,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    ScrollRect() : UiElement(UiKind::Other) {}

    Weak<Node> content;
    Weak<Node> viewport;  // empty: this node
    bool horizontal = true;
    bool vertical = true;
    MovementType movement_type = MovementType::Clamped;
    float elasticity = 0.1f;  // seconds an elastic view takes to spring back
    bool inertia = true;
    float deceleration_rate = 0.135f;

    UiEvent<Vec2> onValueChanged;  // the normalized position

    Vec2 GetNormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float GetHorizontalNormalizedPosition() const { return GetNormalizedPosition().x; }
    float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    // The content's and the viewport's rects in the viewport's local space (min, max).
    void Bounds(Vec2& view_min, Vec2& view_max, Vec2& content_min, Vec2& content_max) const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

protected:
    Node* View() const;
    Vec2 ScreenToView(Vec2 screen) const;
    // Moves the content by a viewport-space offset, kept within bounds unless unrestricted;
    // returns the move made.
    Vec2 MoveContent(Vec2 offset);
    // How far the content, moved by `delta`, would lie past its bounds on each allowed axis
    // (the move that brings it back); zero when unrestricted or within.
    Vec2 OffsetPastBounds(Vec2 delta) const;

private:
    Vec2 ContentPosition() const;  // the content's pivot in viewport space
    void SetContentPosition(Vec2 at);

    bool dragging_ = false;
    Vec2 drag_start_view_;
    Vec2 drag_start_content_;
    Vec2 last_view_;
    Vec2 velocity_;
    Vec2 pending_;  // moved by drags since the last late update
};

}  // namespace mx
