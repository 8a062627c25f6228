#pragma once
// Keeps its node's children stacked by depth: every kInterval seconds of game time (and at
// its start) the children are re-ordered by world z, the largest z first, so deeper things
// draw behind nearer ones; children of equal z keep their order.

#include <string_view>

#include "engine/Component.hpp"

class OrderByZUI : public mx::Component {
public:
    static constexpr std::string_view TypeName = "OrderByZUI";
    static constexpr double kInterval = 0.25;

    // The re-stacking itself, at once.
    void Sort();

    void Start() override;
    void Update() override;

private:
    double elapsed_ = 0;
};
