#pragma once
// A progress bar that code drives: a value of a maximum, shown by the Bar object (its
// rect grows along one axis from MinSizeDelta to MaxSizeDelta, or its image is filled to
// the fraction) and, when a Title is set, as text. The value may lie outside 0..max;
// Progress is always clamped to 0..1. DoValue and DoProgress animate on game time and
// are tied to this component (killing its tweens stops them).

#include "engine/Math.hpp"
#include "engine/Component.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/Tweener.hpp"

namespace mx {
class Image;
class Label;
class Node;
}  // namespace mx

class UIProgress : public mx::Component {
public:
    enum class ProgressBarType { Size = 0, Fill = 1 };
    enum class AxisType { Horizontal = 0, Vertical = 1 };
    enum class ProgressTitleType { Value = 0, Percent = 1, Decimal = 2 };

    mx::Weak<mx::Node> Bar;
    mx::Vec2 MinSizeDelta;
    mx::Vec2 MaxSizeDelta;
    mx::Weak<mx::Label> Title;
    ProgressBarType BarType = ProgressBarType::Size;
    AxisType Axis = AxisType::Horizontal;
    ProgressTitleType TitleType = ProgressTitleType::Value;

    void Awake() override;

    float Value() const { return _value; }
    void SetValue(float value);
    float MaxValue() const { return _maxValue; }
    void SetMaxValue(float max_value);
    // _value / _maxValue within 0..1 (a positive value of a maximum of 0 or less is full).
    float Progress() const;
    // Stores the clamped fraction of the maximum.
    void SetProgress(float progress);

    void Refresh();
    mx::Tweener<float>& DoValue(float targetValue, float duration);
    mx::Tweener<float>& DoProgress(float progress, float duration);

    // What the title shows for a value of a maximum, by type.
    static std::string TitleText(ProgressTitleType type, float value, float max_value);

private:
    // The bar's image or rect by the bar type, looked up again when either changes.
    void FindBar();

    float _value = 0;
    float _maxValue = 1;
    mx::Weak<mx::Node> _BarRect;
    mx::Weak<mx::Image> _BarImage;
    const mx::Node* found_for_ = nullptr;
    ProgressBarType found_type_ = ProgressBarType::Size;
};
