#pragma once
// The feedback form after a rating of one to four stars: the face of the rating, a text
// field of up to 500 characters, "Not now" (back to the star dialog) and Send (disabled
// while the text is empty). Send uploads the rating with the text; it leaves the prompt
// to come again at its next threshold.

#include <functional>
#include <string_view>

#include "framework/BaseScene.hpp"

class RateFeedbackScene : public BaseScene {
public:
    static constexpr std::string_view kClosePath = "main_canvas/root/close_button";
    static constexpr std::string_view kSubmitPath = "main_canvas/root/submit_button";
    static constexpr std::string_view kInputPath = "main_canvas/root/InputField";
    static constexpr std::string_view kExpressionPath = "main_canvas/root/expression";

    void StartRateFeedback(int star_number, std::function<void()> on_rated);

private:
    void UpdateSubmit(bool has_text);
    void Submit();
    void Close();

    int star_number_ = 0;
    std::function<void()> on_rated_;
    bool submit_enabled_ = true;  // so the first update disables it
    bool answered_ = false;
};
