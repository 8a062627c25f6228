#pragma once
// What an event screen that covers the hub holds while it is open: only its own canvases
// are drawn (the hub's stop, SystemInfoHelper::UpdateBackground(1)) and the live aquarium
// behind is hidden. Both come back exactly once however the screen goes: its close button,
// its countdown, a deal started from it (the play screen replaces the stack) or its
// destruction. The screen's close path calls Release first so the hub is back before its
// close callback runs; the component's destruction is the fallback. Main thread only.

#include "engine/Component.hpp"

class BaseScene;

class EventScreenScope : public mx::Component {
public:
    // Hides what lies behind `screen` and ties the scope to it; null for no screen.
    static EventScreenScope* Begin(BaseScene* screen);
    // The scope on this screen, or null.
    static EventScreenScope* Of(BaseScene* screen);

    // Draws every screen and shows the live aquarium again; later calls do nothing.
    void Release();
    bool Released() const { return released_; }

    void OnDestroy() override { Release(); }

private:
    bool released_ = false;
};
