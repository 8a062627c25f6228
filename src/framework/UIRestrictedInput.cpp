/*
 * Steps a number or a list index by button presses. Each Set call creates its own shared state,
 * which its two button listeners change and then show and report through a common function. The
 * listeners use this object, so their ids are kept for OnDestroy to remove.
 */
#include "framework/UIRestrictedInput.hpp"

#include <algorithm>
#include <memory>

#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"

void UIRestrictedInput::Show(const std::string& text) {
    if (mx::Label* l = NumberLabel.Get()) l->SetText(text);
}

void UIRestrictedInput::Listen(const mx::Weak<mx::Button>& button, std::function<void()> press) {
    // A button that is not set is skipped; the other one still works.
    if (mx::Button* b = button.Get())
        listeners_.emplace_back(button, b->onClick.AddListener(std::move(press)));
}

void UIRestrictedInput::SetNumbers(int min, int max, int defaultVaule, std::function<void(int)> callback) {
    // Shared by both listeners, so Up and Down move the same number after this call has returned.
    auto value = std::make_shared<int>(defaultVaule);
    Show(std::to_string(defaultVaule));
    auto report = [this, value, callback] {
        Show(std::to_string(*value));
        if (callback) callback(*value);
    };
    // At the bound a press still reports: at 10 with max 10, Up reports 10 again.
    Listen(UpButton, [value, max, report] {
        *value = std::min(*value + 1, max);
        report();
    });
    Listen(DownButton, [value, min, report] {
        *value = std::max(*value - 1, min);
        report();
    });
}

void UIRestrictedInput::SetStrings(std::vector<std::string> strings, int defaultVaule,
                                   std::function<void(int)> callback) {
    if (strings.empty()) {
        // No entry to show or step through; wrapping would divide by zero.
        mx::log::Warning("[UIRestrictedInput] SetStrings without entries");
        return;
    }
    const int count = static_cast<int>(strings.size());
    auto list = std::make_shared<std::vector<std::string>>(std::move(strings));
    // Wraps any start into the list, negative ones too: with 4 entries, -1 gives (-1 + 4) % 4 = 3
    // and 5 gives 1.
    auto index = std::make_shared<int>(((defaultVaule % count) + count) % count);
    Show((*list)[static_cast<std::size_t>(*index)]);
    auto report = [this, list, index, callback] {
        Show((*list)[static_cast<std::size_t>(*index)]);
        if (callback) callback(*index);
    };
    Listen(UpButton, [index, count, report] {
        *index = (*index + 1) % count;
        report();
    });
    // Adding count keeps the left side from going negative: from 0 of 4 entries it goes to 3.
    Listen(DownButton, [index, count, report] {
        *index = (*index - 1 + count) % count;
        report();
    });
}

void UIRestrictedInput::OnDestroy() {
    // The buttons may outlive this object, and a press would then call into freed memory.
    for (auto& [button, id] : listeners_)
        if (mx::Button* b = button.Get()) b->onClick.RemoveListener(id);
    listeners_.clear();
}
