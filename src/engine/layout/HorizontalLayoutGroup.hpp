#pragma once
// Children in a row, left to right.

#include "engine/layout/HorizontalOrVerticalLayoutGroup.hpp"

namespace mx {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace mx
