#pragma once
// A tab strip with a sliding marker: each tab is a two-state switch, a button, the rect the
// marker moves to and an optional panel shown only while the tab is selected.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Weak.hpp"

class UIComplex;
namespace mx {
class Button;
class Node;
}  // namespace mx

struct ComplexButtonData {
    mx::Weak<UIComplex> complex;
    mx::Weak<mx::Button> button;
    mx::Weak<mx::Node> rectTransform;
    mx::Weak<mx::Node> banding_panel;
};

class PanelComplexButton : public mx::Component {
public:
    static constexpr std::string_view TypeName = "PanelComplexButton";
    mx::Weak<mx::Node> rectTransform;  // the sliding marker
    std::vector<ComplexButtonData> complexs;

    // Binds every tab's click to select it (0.25 s slide), then action(index); selects
    // default_index at once (the first tab when out of range).
    void StartPanelComplexButton(int default_index, std::function<void(int)> action = {});
    void UpdatePanelComplexButton(const ComplexButtonData& complex_data, float duration);
    int SelectedIndex() const { return selected_; }

private:
    int selected_ = -1;
};
