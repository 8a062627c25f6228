#pragma once
// Children in a column, top to bottom.

#include "engine/layout/HorizontalOrVerticalLayoutGroup.hpp"

namespace mx {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace mx
