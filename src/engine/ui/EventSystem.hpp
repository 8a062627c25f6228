#pragma once
// Turns this frame's fingers into UI events: press, release, click (release over the
// pressed control), enter and exit while pressed (a touch has no hover), and drags once
// the finger has moved more than 10 reference pixels from the press (or at once, when the
// drag handler clears use_drag_threshold). With the input's multi-touch on, each finger's
// press is followed on its own; off, one press at a time, and fingers that land meanwhile
// are ignored. The target is the first graphic the raycast finds (UiSystem: canvas sorting
// order, then hierarchy order); the nearest object with a handler of an event's kind takes
// it, and every handler of that kind on the object hears it; handlers inside a
// non-interactable canvas group are passed over. A handler may hand its press on to another node (HandOver). One global switch
// turns all of it off; presses in progress are then cancelled without a click. The back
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
    // The node of the graphic the oldest press held pressed on.
    static Node* PressedNode();
    // The finger of the oldest press held, or -1 when no press is in progress.
    static int PressedFinger();
    // Hands the finger's press to `target`: its pointer-down handler gets the press now, and
    // the release, the click (when the finger lifts over it) and any drag go to the target's
    // handlers later. From then on the press looks through `through` (the subtree handing it
    // on, null for none) to find what lies under the finger. False when the finger holds no press.
    static bool HandOver(int finger, Node* target, Node* through);

    // Runs once per frame after input (the UI system's hook).
    static void Process();
    // Forgets the pointer state (a new app).
    static void Reset();
};

}  // namespace mx
