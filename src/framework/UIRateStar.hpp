#pragma once
// A row of rating stars (the UIRateStarItem nodes below it, in hierarchy order). A click
// on star i lights stars 0..i and reports i + 1.

#include <functional>
#include <vector>

#include "engine/Component.hpp"

class UIRateStarItem;

class UIRateStar : public mx::Component {
public:
    // All stars start unlit. A star bound by an earlier call keeps its first binding.
    void OnStart(std::function<void(int)> callback);
    void UpdateNumber(int star);

private:
    std::vector<UIRateStarItem*> Stars() const;
};
