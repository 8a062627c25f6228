#pragma once
// Small lookups the screens of this folder bind their templates with: a control found by
// path is bound, a missing one is skipped (the template decides what a screen shows).

#include <functional>
#include <string>
#include <string_view>

namespace mx {
class Button;
class Label;
class Node;
}  // namespace mx

namespace scenebinding {

mx::Button* ButtonAt(mx::Node* root, std::string_view path);
// Adds action to the button at path; false when there is none.
bool OnClick(mx::Node* root, std::string_view path, std::function<void()> action);
// The first label at path or below it (inactive ones too); null when none.
mx::Label* LabelAt(mx::Node* root, std::string_view path);
void SetText(mx::Node* root, std::string_view path, const std::string& text);
void SetActive(mx::Node* root, std::string_view path, bool active);
// The text of key in "normal_regions" (the key itself when missing).
std::string Text(std::string_view key);
// The toast with the text of key.
void Toast(std::string_view key);
// The tap sound of every control.
void ButtonSound();

}  // namespace scenebinding
