#pragma once
// The gray look of a text: gray switches it to gray_color and turns off the text effects
// on its node (gradients, shadows and outlines); the normal colour is the text's own, taken on
// creation or first use.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "framework/IGrayable.hpp"

namespace mx {
class Label;
}

class UILabel : public mx::Component, public IGrayable {
public:
    mx::Color gray_color{0.5f, 0.5f, 0.5f, 1};

    void Awake() override { Take(); }
    void SetGray(bool gray) override;

private:
    void Take();

    bool taken_ = false;
    mx::Weak<mx::Label> text_;
    mx::Color normal_color_ = mx::Color::White();
};
