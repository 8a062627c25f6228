#pragma once
// Runs the layout: once per frame (after routines and tweens, before late updates and
// drawing) every enabled layout controller whose inputs changed has its layout root
// rebuilt, the root being the highest ancestor reached through nodes that carry a layout
// group. A rebuild computes sizes bottom-up and sets rects top-down, widths before
// heights. Main thread only.

#include <cstddef>
#include <vector>

namespace mx {

class LayoutController;
class Node;

class LayoutRebuilder {
public:
    // Lays out the node's subtree now (the frame pass then finds it clean).
    static void ForceRebuild(Node* node);
    // Rebuilds the layout the node belongs to at the next pass.
    static void MarkForRebuild(Node* node);
    // The frame pass; the app calls it through a frame hook.
    static void RunPass();
    // Layout roots rebuilt since start-up (a steady frame adds none).
    static std::size_t RebuildCount();

    // Adds the frame hook once per app (the first enabled controller does it).
    static void Install();
    // Forgets the controllers and the count (the app's shutdown).
    static void Reset();

private:
    friend class LayoutController;
    static void Register(LayoutController* c);
    static void Unregister(LayoutController* c);
    static Node* LayoutRoot(Node* node);
    static void Rebuild(Node* root);
};

}  // namespace mx
