#pragma once
// One page of a UIPageView. A page type overrides the hooks to show its selected and its
// normal look, and what a tap on the page already shown does; the base does nothing.

#include "engine/Component.hpp"

class UIPageItem : public mx::Component {
public:
    virtual void OnSelect() {}
    virtual void UnSelect() {}
    virtual void JoinClick() {}
};
