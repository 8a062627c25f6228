#pragma once
// Turns this frame's fingers into UI events: press, release, click (release over the
// pressed control), enter and exit while pressed (a touch has no hover), and drags once
// the finger has moved more than 10 reference pixels from the press (or at once, when the
// drag handler clears use_drag_threshold). One finger at a time: the finger that started
// the press is followed until it lifts, others are ignored. The target is the first
// graphic the raycast finds (UiSystem: canvas sorting order, then hierarchy order);
// handlers inside a non-interactable canvas group are passed over. One global switch
// turns all of it off; a press in progress is then cancelled without a click. The back
// key is read here too, once per frame, for the framework's back-key dispatcher. Main thread only.

#include "engine/Math.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace mx {

class Node;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10;

    static bool IsEnabled();
    static void SetEnabled(bool on);
    // The back key (Escape, Android back) went down this frame.
    static bool BackPressed();
    // The node of the graphic the pointer pressed on, while held.
    static Node* PressedNode();
    // The finger being followed, or -1 when no press is in progress.
    static int PressedFinger();

    // Runs once per frame after input (the UI system's hook).
    static void Process();
    // Forgets the pointer state (a new app).
    static void Reset();
};

}  // namespace mx
