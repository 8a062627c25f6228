#pragma once
// One decoration of the aquarium, opened from its card in the collection book: its
// title, description and picture; OK and the close button both close it. A decoration
// without a text record shows its table name and no description. The back key does
// nothing here.

#include <functional>

#include "aquarium/DecorationConfig.hpp"
#include "engine/Routine.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Button;
class Node;
}  // namespace mx

class FishDecorationInfoScene : public BaseScene {
public:
    mx::Node* root = nullptr;
    mx::Button* scene_close_button = nullptr;
    mx::Button* button_ok = nullptr;
    DecorationConfig decoration_config;

    void StartScene(const DecorationConfig& config, std::function<void()> callback);
    void ShowDecoration();

private:
    mx::Routine UpdateDecorationView();
    void Close();

    std::function<void()> callback_;
    bool closed_ = false;
};
