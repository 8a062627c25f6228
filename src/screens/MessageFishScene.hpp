#pragma once
// The message dialog with a fish picture: the fish's model, its title and its price in
// shells; the sure button answers true, the close button (and the back key) false. It
// only reports: the opener closes it. Controls are found by path; a missing one is skipped.

#include <functional>
#include <string>
#include <string_view>

#include "framework/BaseScene.hpp"

class MessageFishScene : public BaseScene {
public:
    static constexpr std::string_view kThumbnailPath = "main_canvas/root/aquarium_background/thumbnail";
    static constexpr std::string_view kTitlePath = "main_canvas/root/aquarium_background/title";
    static constexpr std::string_view kCostPath = "main_canvas/root/cost_bg/cost_num";
    static constexpr std::string_view kSurePath = "main_canvas/root/sure_button";
    static constexpr std::string_view kClosePath = "main_canvas/root/close_button";

    using Answer = std::function<void(bool sure)>;

    void StartMessage(const std::string& string_fish, const std::string& title_content, Answer answer);
};
