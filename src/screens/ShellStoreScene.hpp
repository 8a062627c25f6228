#pragma once
// The shell store screen. Until that feature arrives its start is a placeholder line.

#include <functional>

#include "framework/BaseScene.hpp"

class ShellStoreScene : public BaseScene {
public:
    void StartShellStore(std::function<void()> callback);
};
