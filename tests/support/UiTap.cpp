/*
 * Resolves a node or path to a screen point and feeds presses, moves and releases into the
 * harness's input, running frames so the app reacts to each. A failed path lookup fails the
 * running test and queues nothing.
 */
#include "support/UiTap.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/ScriptRunner.hpp"
#include "support/AppHarness.hpp"

bool NodeScreenCenter(const mx::Node* node, mx::Vec2& out) {
    return mx::ScriptRunner::NodeScreenCenter(node, out);
}

bool NodeScreenCenter(std::string_view path, mx::Vec2& out) {
    return NodeScreenCenter(mx::Scene::Find(path), out);
}

void TapAt(AppHarness& app, mx::Vec2 screen) {
    mx::ScriptRunner::QueueTap(app.Input(), screen);
    app.Frames(2);
}

bool TapNode(AppHarness& app, std::string_view path) {
    mx::Vec2 at;
    if (!NodeScreenCenter(path, at)) {
        ADD_FAILURE() << "TapNode: no node at " << std::string(path);
        return false;
    }
    TapAt(app, at);
    return true;
}

void DragFromTo(AppHarness& app, mx::Vec2 from, mx::Vec2 to, int steps) {
    DragFromTo(app, from, to, steps, 0);
}

void DragFromTo(AppHarness& app, mx::Vec2 from, mx::Vec2 to, int steps, int finger) {
    app.Input().Press(finger, from);
    app.Frames(1);
    for (int i = 1; i <= steps; ++i) {
        // The cast avoids integer division: 5 steps from x 0 to 100 stop at 20, 40, 60, 80 and
        // 100, so the finger is already at the end point before the release.
        app.Input().MoveTo(finger, mx::Lerp(from, to, static_cast<float>(i) / steps));
        app.Frames(1);
    }
    app.Input().Release(finger, to);
    app.Frames(1);
}
