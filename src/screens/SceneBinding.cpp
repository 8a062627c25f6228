/*
 * Small helpers the screens share to reach buttons, labels and nodes by path and to show localized
 * text. The lookups accept a null root or a missing node and then do nothing or return null, so a
 * layout may lack optional parts.
 */
#include "screens/SceneBinding.hpp"

#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MyAudioHelper.hpp"

namespace scenebinding {

mx::Button* ButtonAt(mx::Node* root, std::string_view path) {
    mx::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<mx::Button>() : nullptr;
}

// Adds to the listeners already there instead of replacing them, so binding the same path twice
// runs both actions. False means no button was found.
bool OnClick(mx::Node* root, std::string_view path, std::function<void()> action) {
    mx::Button* b = ButtonAt(root, path);
    if (!b) return false;
    b->onClick.AddListener(std::move(action));
    return true;
}

// An empty path means the root itself. The label may sit on a child, so a path can name its
// container.
mx::Label* LabelAt(mx::Node* root, std::string_view path) {
    mx::Node* n = root ? (path.empty() ? root : root->Find(path)) : nullptr;
    return n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
}

void SetText(mx::Node* root, std::string_view path, const std::string& text) {
    if (mx::Label* l = LabelAt(root, path)) l->SetText(text);
}

void SetActive(mx::Node* root, std::string_view path, bool active) {
    if (mx::Node* n = root ? root->Find(path) : nullptr) n->SetActive(active);
}

std::string Text(std::string_view key) {
    return LocalizationHelper::GetText(LocalizationHelper::kDefaultRegion, key);
}

void Toast(std::string_view key) {
    MemoryStringExtensions::showAsToast(Text(key));
}

void ButtonSound() {
    MyAudioHelper::PlaySound("button");
}

}  // namespace scenebinding
