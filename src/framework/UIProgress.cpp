/*
 * Turns a value and its maximum into a bar and a title. Each setter stores its number and calls
 * Refresh, which redraws both from the stored pair. The tweens go through the same setters, so
 * every step of an animation is shown too. Code that changes the public fields directly must call
 * Refresh itself.
 */
#include "framework/UIProgress.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Formatter.hpp"
#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

void UIProgress::Awake() {
    FindBar();
    Refresh();
}

void UIProgress::FindBar() {
    mx::Node* bar = Bar.Get();
    // Remembered even when there is no bar or no image, so Refresh does not search again until Bar
    // or BarType changes. An image added to the same bar later is therefore not picked up.
    found_for_ = bar;
    found_type_ = BarType;
    _BarRect = nullptr;
    _BarImage = nullptr;
    if (!bar) return;
    if (BarType == ProgressBarType::Size)
        _BarRect = bar;
    else
        _BarImage = bar->GetComponent<mx::Image>();
}

void UIProgress::SetValue(float value) {
    _value = value;
    Refresh();
}

void UIProgress::SetMaxValue(float max_value) {
    _maxValue = max_value;
    Refresh();
}

float UIProgress::Progress() const {
    // Written as a negation so that a NaN maximum lands here too, before the division.
    if (!(_maxValue > 0)) return _value > 0 ? 1.f : 0.f;
    const float p = _value / _maxValue;
    return std::isfinite(p) ? std::clamp(p, 0.f, 1.f) : 0.f;
}

void UIProgress::SetProgress(float progress) {
    // 0.25 of a maximum of 200 stores 50; a NaN or infinite fraction stores 0.
    _value = (std::isfinite(progress) ? std::clamp(progress, 0.f, 1.f) : 0.f) * _maxValue;
    Refresh();
}

std::string UIProgress::TitleText(ProgressTitleType type, float value, float max_value) {
    float progress = 0;
    if (max_value > 0)
        progress = std::clamp(value / max_value, 0.f, 1.f);
    else if (value > 0)
        progress = 1;
    switch (type) {
        case ProgressTitleType::Value:
            // Both numbers are rounded down: 3.7 of 10 reads "3/10".
            return mx::Formatter::Format("{0}/{1}", static_cast<long long>(std::floor(value)),
                                         static_cast<long long>(std::floor(max_value)));
        case ProgressTitleType::Percent:
            // The percent format brings its own sign; the title keeps the second one.
            return mx::Formatter::Format("{0:P2}%", static_cast<double>(progress));
        case ProgressTitleType::Decimal:
            return mx::Formatter::Format("{0:F2}", static_cast<double>(progress));
    }
    return {};
}

void UIProgress::Refresh() {
    // Bar and BarType are public and may have changed since the last lookup.
    if (Bar.Get() != found_for_ || BarType != found_type_) FindBar();
    const float progress = Progress();
    if (mx::Node* rect = _BarRect.Get()) {
        const bool horizontal = Axis == AxisType::Horizontal;
        float& along = horizontal ? rect->size.x : rect->size.y;
        const float min = horizontal ? MinSizeDelta.x : MinSizeDelta.y;
        const float max = horizontal ? MaxSizeDelta.x : MaxSizeDelta.y;
        // An empty bar collapses to 0 rather than to the minimum. With sizes 20 to 220, progress
        // 0.5 gives 120, a tiny progress about 20, and 0 gives 0.
        along = progress <= 0 ? 0.f : min + (max - min) * progress;
    } else if (mx::Image* image = _BarImage.Get()) {
        image->SetFillAmount(progress);
    }
    if (mx::Label* title = Title.Get()) title->SetText(TitleText(TitleType, _value, _maxValue));
}

// Starts from the raw value, which may lie outside the range; DoProgress starts from the clamped
// fraction.
mx::Tweener<float>& UIProgress::DoValue(float targetValue, float duration) {
    return mx::BindTween<float>(
        this, [](UIProgress& p) { return p._value; }, [](UIProgress& p, float v) { p.SetValue(v); },
        targetValue, duration);
}

mx::Tweener<float>& UIProgress::DoProgress(float progress, float duration) {
    return mx::BindTween<float>(
        this, [](UIProgress& p) { return p.Progress(); }, [](UIProgress& p, float v) { p.SetProgress(v); },
        progress, duration);
}
