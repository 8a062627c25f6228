#pragma once
// Sizes its own rect to the min or preferred size of the node's layout elements (a layout
// group on the same node, a text), per axis; Unconstrained leaves that axis alone. The
// anchors are kept; the rect grows about its pivot.

#include "engine/layout/LayoutController.hpp"

namespace mx {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter final : public LayoutController {
public:
    FitMode horizontal_fit = FitMode::Unconstrained;
    FitMode vertical_fit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0, horizontal_fit); }
    void SetLayoutVertical() override { Fit(1, vertical_fit); }
    bool IsSelfController() const override { return true; }

protected:
    void HashSettings(Hasher& h) const override;
    bool ReadsChildren() const override { return false; }

private:
    void Fit(int axis, FitMode mode);
};

}  // namespace mx
