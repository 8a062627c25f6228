#pragma once
// A stepper: up and down buttons move a number between bounds, or an index through a
// list of texts (wrapping), showing it in NumberLabel and reporting each press. Every
// Set call adds its own button listeners, kept until the stepper goes.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Weak.hpp"

namespace mx {
class Button;
class Label;
}  // namespace mx

class UIRestrictedInput : public mx::Component {
public:
    mx::Weak<mx::Button> UpButton;
    mx::Weak<mx::Button> DownButton;
    mx::Weak<mx::Label> NumberLabel;

    void SetNumbers(int min, int max, int defaultVaule, std::function<void(int)> callback);
    void SetStrings(std::vector<std::string> strings, int defaultVaule, std::function<void(int)> callback);

    void OnDestroy() override;

private:
    void Show(const std::string& text);
    void Listen(const mx::Weak<mx::Button>& button, std::function<void()> press);

    std::vector<std::pair<mx::Weak<mx::Button>, int>> listeners_;
};
