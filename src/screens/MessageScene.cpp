/*
 * Fills the dialog's labels by path and ties its buttons to one answer function. The two shorter
 * StartMessage forms only fill in empty button texts and pass on to the full one, so the binding
 * is done in a single place.
 */
#include "screens/MessageScene.hpp"

#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/TransformExtension.hpp"

namespace {

void SetText(mx::Node* root, std::string_view path, const std::string& text) {
    mx::Label* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(text);
}

// Added to whatever the template already has.
void OnClick(mx::Node* root, std::string_view path, std::function<void()> action) {
    mx::Button* button = nullptr;
    if (TransformExtension::FindType(root, path, button)) button->onClick.AddListener(std::move(action));
}

}  // namespace

void MessageScene::StartMessage(const std::string& title_content, const std::string& message_content,
                                const std::string& sure_button_content,
                                const std::string& close_button_content, Answer answer) {
    mx::Node* root = node();
    SetText(root, kTitlePath, title_content);
    SetText(root, kMessagePath, message_content);
    // The button's label is a child of the button, so its path is built from the button's own.
    SetText(root, std::string(kSurePath) + "/label", sure_button_content);
    SetText(root, std::string(kClosePath) + "/label", close_button_content);
    OnClick(root, kSurePath, [answer] {
        if (answer) answer(true);
    });
    // The bottom close button and the one in the title mean the same and share one answer; a
    // template with just one of them works too.
    for (std::string_view close : {kClosePath, kTitleClosePath})
        OnClick(root, close, [answer] {
            if (answer) answer(false);
        });
}

void MessageScene::StartMessage(const std::string& title_content, const std::string& message_content,
                                Answer answer) {
    // Five arguments select the full form, so this call doesn't recurse.
    StartMessage(title_content, message_content, std::string(), std::string(), std::move(answer));
}

void MessageScene::StartMessage(const std::string& title_content, const std::string& message_content,
                                const std::string& sure_button_content, Answer answer) {
    StartMessage(title_content, message_content, sure_button_content, std::string(), std::move(answer));
}
