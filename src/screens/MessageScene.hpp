#pragma once
// The generic message dialog: a title, a message and up to two buttons (sure and close).
// It only reports the answer: the opener closes it in its action. Controls are found by
// path in the template; a missing one is skipped.

#include <functional>
#include <string>
#include <string_view>

#include "framework/BaseScene.hpp"

class MessageScene : public BaseScene {
public:
    static constexpr std::string_view kTitlePath = "main_canvas/root/background/title_label";
    static constexpr std::string_view kMessagePath = "main_canvas/root/message_label";
    static constexpr std::string_view kSurePath = "main_canvas/root/sure_button";
    static constexpr std::string_view kClosePath = "main_canvas/root/close_button";
    static constexpr std::string_view kTitleClosePath = "main_canvas/root/title_background/close_button";

    using Answer = std::function<void(bool sure)>;

    // An empty text empties its label. Sure answers true; either close button false.
    void StartMessage(const std::string& title_content, const std::string& message_content,
                      const std::string& sure_button_content, const std::string& close_button_content,
                      Answer answer);
    // Both button labels empty.
    void StartMessage(const std::string& title_content, const std::string& message_content, Answer answer);
    // The close button's label empty.
    void StartMessage(const std::string& title_content, const std::string& message_content,
                      const std::string& sure_button_content, Answer answer);
};
