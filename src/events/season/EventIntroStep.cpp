#include "events/season/EventIntroStep.hpp"

#include "app/MyStackHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "events/season/EventHomeButton.hpp"
#include "framework/UIExtensions.hpp"
#include "screens/HomeScene.hpp"
#include "screens/TutorialHelper.hpp"

bool EventIntroStep::Run(const Intro& intro) {
    HomeScene* hub = EventHomeButton::Hub();
    if (!intro.refresh || !intro.refresh(hub) || !hub) return false;
    mx::Node* node = hub->node()->Find(intro.button_path);
    mx::Button* button = node ? node->GetComponent<mx::Button>() : nullptr;
    // Its own flag only: the hub's columns are still sliding in at its first run.
    if (!button || !node->ActiveSelf()) return false;
    mx::Weak<mx::Button> weak(button);
    MyStackHelper::DelayStack(kDelaySeconds, [weak, intro] {
        mx::Button* b = weak.Get();
        if (!b || b->IsPendingDestroy()) {
            // The hub went during the wait; the step comes again at the next arrival.
            MyStackHelper::UpdateStack();
            return;
        }
        // Only the player's tap sets the flag: a tutorial that ends because the button went
        // comes again at the next arrival.
        UIExtensions::ButtonBanding(b, intro.tapped);
        TutorialInfo info;
        info.tutorial_button = b;
        info.tutorial_arrow_angle = intro.arrow_angle;
        info.tutorial_arrow_position = intro.arrow_position;
        TutorialHelper::StartButtonTutorial(std::move(info));
    });
    return true;
}
