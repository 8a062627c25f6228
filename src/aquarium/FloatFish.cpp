/*
 * Runs two endless motions side by side on one node: a routine moves its height between 10 and 20,
 * while a looping tween sequence changes its scale.
 */
#include "aquarium/FloatFish.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"

void FloatFish::Start() {
    if (start_on_awake) StartFloatFish(interval);
}

void FloatFish::StartFloatFish(float interval_seconds) {
    mx::Node* n = node();
    n->scale = {1, 1, 1};
    n->position = {0, 10, 0};
    StartRoutine(FloatRunning(std::max(0.f, interval_seconds)));
    // The breath: to 1.03 and back, endlessly, beside the bob.
    mx::Sequence& breath = mx::Tweens::MakeSequence();
    breath.Append(mx::DOScale(n, mx::Vec3{1.03f, 1.03f, 1}, 2));
    breath.Append(mx::DOScale(n, mx::Vec3{1, 1, 1}, 2));
    breath.SetLoops(-1);
    // The loop has no end of its own, so it is tied to the node's life.
    breath.SetTarget(mx::NodeTarget(n), mx::NodeAlive(n));
}

mx::Routine FloatFish::FloatRunning(float interval_seconds) {
    for (;;) {
        if (interval_seconds > 0) co_await mx::WaitSeconds(interval_seconds);
        mx::DOLocalMoveY(node(), 20, 2);
        // The move runs on its own after the call; this wait matches its 2 seconds so the way down
        // starts from the top.
        co_await mx::WaitSeconds(2);
        mx::DOLocalMoveY(node(), 10, 2);
        co_await mx::WaitSeconds(2);
    }
}
