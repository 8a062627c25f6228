#pragma once
// A test ad as the desk draws it, full screen over the game ("desk_ad_sheet"), in place
// of the ad network's own screen: its title, the unit, a countdown and a close button
// (Escape presses it). Interstitial and app-open ads let the player go on after their
// show time; a rewarded video earns its reward after its show time and can be closed
// before that without it. A scripted answer plays the same sheet and closes it itself at
// the end of its show time. The sheet takes every touch and the back key while it is up,
// and never sends the app to the background. Times are real seconds. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Weak.hpp"
#include "platform/AdService.hpp"

namespace mx {
class Button;
class Label;
class Node;
}  // namespace mx

namespace mx::platform {

class DeskAdSheet : public mx::Component {
public:
    static constexpr std::string_view kRootName = "desk_ad_sheet";

    // How the sheet ends: the player closes it, or it closes itself at the end of the show
    // time with the scripted outcome, or never (an ad whose close never comes).
    enum class Mode { Ask, CloseEarned, CloseNotEarned, NeverCloses };

    // Builds and shows the sheet; `closed(earned)` runs once, as it goes by itself or by
    // the player (not when it is dismissed).
    static DeskAdSheet* Show(AdFormat format, const std::string& unit_id, double show_seconds, Mode mode,
                             std::function<void(bool earned)> closed);

    // Taken off the screen without an answer (the ad was destroyed while showing).
    void Dismiss();
    // The close button, as the player presses it (does nothing while it is not enabled).
    void PressClose();

    void Update() override;
    void OnDestroy() override;

private:
    void Close(bool earned);
    void Refresh();
    bool Rewarded() const { return format_ == AdFormat::Rewarded; }

    AdFormat format_ = AdFormat::Interstitial;
    Mode mode_ = Mode::Ask;
    double show_seconds_ = 0;
    double start_ = 0;
    bool earned_ = false;
    std::function<void(bool)> closed_;
    int back_hook_ = 0;
    mx::Weak<mx::Label> countdown_;
    mx::Weak<mx::Button> close_;
    mx::Weak<mx::Label> close_label_;
};

}  // namespace mx::platform
