#pragma once
// Opens a screen and gives it back (null when it could not open).

#include <functional>

class BaseScene;
using SceneOpenAction = std::function<BaseScene*()>;
