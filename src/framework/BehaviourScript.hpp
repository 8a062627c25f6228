#pragma once
// An empty component that only hosts routines (bundle screens, theme loads): stopping
// every routine on it cancels a pending job of that kind and nothing else.

#include <string_view>

#include "engine/Component.hpp"

class BehaviourScript : public mx::Component {
public:
    static constexpr std::string_view TypeName = "BehaviourScript";
    // The component on a persistent scene object of that name, made when missing.
    static BehaviourScript* Host(std::string_view object_name);
};
