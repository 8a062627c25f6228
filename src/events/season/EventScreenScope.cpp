/*
 * Switches the background drawing and the live aquarium off in Begin and back on in Release, with
 * a component on the screen's node remembering that it happened. The flag is set before the calls
 * in Release, so the close path and OnDestroy can both run it.
 */
#include "events/season/EventScreenScope.hpp"

#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Node.hpp"
#include "framework/BaseScene.hpp"

EventScreenScope* EventScreenScope::Begin(BaseScene* screen) {
    if (!screen) return nullptr;
    if (EventScreenScope* open = Of(screen)) return open;
    auto* scope = screen->node()->AddComponent<EventScreenScope>();
    SystemInfoHelper::UpdateBackground(1);
    MyAquariumHelper::UpdateVisable(false);
    return scope;
}

EventScreenScope* EventScreenScope::Of(BaseScene* screen) {
    return screen ? screen->node()->GetComponent<EventScreenScope>() : nullptr;
}

void EventScreenScope::Release() {
    if (released_) return;
    released_ = true;
    MyAquariumHelper::UpdateVisable(true);
    SystemInfoHelper::RevertBackground();
}
