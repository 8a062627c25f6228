#pragma once
// An opening or closing effect: plays on the screen for about `duration` seconds and calls
// `done` once when it is over. An empty SceneEffect means "no effect" to the scene manager.

#include <functional>

class BaseScene;

using SceneEffect = std::function<void(BaseScene* scene, float duration, std::function<void()> done)>;
