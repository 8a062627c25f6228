#pragma once
// The gray look of a text with two sets of shadows: gray switches the text to gray_color
// and shows GrayShadows in place of NormalShadows. The normal colour is the text's own,
// taken on creation or first use.

#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "framework/IGrayable.hpp"

namespace mx {
class Label;
class Shadow;
}  // namespace mx

class UIGrayLabel : public mx::Component, public IGrayable {
public:
    mx::Color gray_color = mx::Color::White();
    std::vector<mx::Weak<mx::Shadow>> GrayShadows;
    std::vector<mx::Weak<mx::Shadow>> NormalShadows;

    void Awake() override { Take(); }
    void SetGray(bool gray) override;

private:
    void Take();
    void ShowShadows(bool gray);

    bool taken_ = false;
    mx::Weak<mx::Label> text_;
    mx::Color normal_color_ = mx::Color::White();
};
