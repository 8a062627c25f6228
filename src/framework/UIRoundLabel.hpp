#pragma once
// A text laid out letter by letter on an arc: each letter is a copy of prefab_label
// turned about `point` (local to the label) by single_angle degrees per letter, the text
// centred on the arc with its first letter furthest counter-clockwise.

#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"

class UIRoundLabel : public mx::Component {
public:
    mx::Weak<mx::Node> prefab_label;  // one letter, kept inactive
    mx::Vec3 point;
    float single_angle = 0;  // degrees
    std::string text;

    void Awake() override {
        if (!text.empty()) SetContent(text);
    }
    void SetContent(std::string_view content);
};
