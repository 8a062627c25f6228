#pragma once
// One tab of a UITabView: the switch on the tab's button and the page it shows.

#include "engine/Node.hpp"
#include "engine/Weak.hpp"

class UIComplex;

struct UITabItem {
    mx::Weak<UIComplex> Complex;
    mx::Weak<mx::Node> Object;
};
