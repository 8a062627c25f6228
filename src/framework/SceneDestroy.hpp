#pragma once
// Runs one stored action when its scene object is destroyed.

#include <functional>
#include <string_view>

#include "engine/Component.hpp"

class SceneDestroy : public mx::Component {
public:
    static constexpr std::string_view TypeName = "SceneDestroy";
    void StartSceneDestroy(std::function<void()> action) { action_ = std::move(action); }
    void OnDestroy() override;

private:
    std::function<void()> action_;
};
