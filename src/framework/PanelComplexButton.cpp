/*
 * Clicks and the initial selection both end in UpdatePanelComplexButton, which goes over all the
 * tabs, switches each on or off and moves the marker to the chosen one. Tabs must be in complexs
 * before StartPanelComplexButton runs, since only those present then get a click listener. The
 * references are weak and checked at each use, so a tab may lack its switch, panel or target.
 */
#include "framework/PanelComplexButton.hpp"

#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "framework/UIComplex.hpp"

void PanelComplexButton::StartPanelComplexButton(int default_index, std::function<void(int)> action) {
    for (std::size_t i = 0; i < complexs.size(); ++i) {
        mx::Button* button = complexs[i].button.Get();
        if (!button) continue;
        mx::Weak<PanelComplexButton> self(this);
        button->onClick.AddListener([self, i, action] {
            // By the time of a click the strip may be gone or its list shorter, so both are
            // checked here.
            PanelComplexButton* strip = self.Get();
            if (!strip || i >= strip->complexs.size()) return;
            strip->UpdatePanelComplexButton(strip->complexs[i], 0.25f);
            if (action) action(static_cast<int>(i));
        });
    }
    if (complexs.empty()) return;
    const std::size_t index =
        default_index >= 0 && static_cast<std::size_t>(default_index) < complexs.size() ? default_index : 0;
    UpdatePanelComplexButton(complexs[index], 0);
}

void PanelComplexButton::UpdatePanelComplexButton(const ComplexButtonData& complex_data, float duration) {
    for (std::size_t i = 0; i < complexs.size(); ++i) {
        const ComplexButtonData& tab = complexs[i];
        const bool selected = tab.button.Get() == complex_data.button.Get();
        if (selected) selected_ = static_cast<int>(i);
        // The switch's state is inverted: false marks the selected tab.
        if (UIComplex* c = tab.complex.Get()) c->SetState(!selected);
        if (mx::Node* panel = tab.banding_panel.Get()) panel->SetActive(selected);
        if (!selected) continue;
        mx::Node* marker = rectTransform.Get();
        mx::Node* target = tab.rectTransform.Get();
        if (!marker || !target) continue;
        if (duration <= 0) {
            // A slide still running would pull the marker off the position set next.
            mx::DOKill(marker);
            marker->SetAnchoredPosition(target->AnchoredPosition());
        } else {
            mx::DOAnchorPos(marker, target->AnchoredPosition(), duration);
        }
    }
}
