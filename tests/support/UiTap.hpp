#pragma once
// Taps for UI tests: press and release at a node's centre (found by "a/b/c" path from the
// scene roots), queued as real input so they go through the event system's raycast: what
// lies on top at that point gets the tap, as a finger would find it. Each tap runs two
// frames (press, then release). The tap itself is the script runner's, so scripts and
// tests tap alike.

#include <string_view>

#include "engine/Math.hpp"

class AppHarness;

namespace mx {
class Node;
}

// The node's rect centre in screen reference pixels; false when the path names no node.
bool NodeScreenCenter(std::string_view path, mx::Vec2& out);
bool NodeScreenCenter(const mx::Node* node, mx::Vec2& out);
// False (and a test failure) when the path names no node.
bool TapNode(AppHarness& app, std::string_view path);
void TapAt(AppHarness& app, mx::Vec2 screen);
// Press at `from`, move in `steps` frames to `to`, release there.
void DragFromTo(AppHarness& app, mx::Vec2 from, mx::Vec2 to, int steps = 5);
// The same with another finger (the mouse is finger 0).
void DragFromTo(AppHarness& app, mx::Vec2 from, mx::Vec2 to, int steps, int finger);
