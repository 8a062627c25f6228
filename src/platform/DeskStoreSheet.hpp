#pragma once
// The store's own purchase sheet at the desk, as a phone's store shows it over the game:
// "Test store", the product id and its price, and Buy, Cancel and Fail. It lies on its
// own canvas above every screen ("desk_store_sheet", sorting order 32767, made last) and
// takes every touch and the back key while it is up; Escape cancels. English only, as
// the phone's dialog is not the game's. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.hpp"

namespace mx {
class Node;
}

namespace mx::platform {

class DeskStoreSheet : public mx::Component {
public:
    enum class Choice { Buy, Cancel, Fail };
    static constexpr std::string_view kRootName = "desk_store_sheet";

    // Builds and shows the sheet; `answer` is called once, with the player's choice, as the
    // sheet goes. The root node.
    static mx::Node* Show(const std::string& product_id, const std::string& price_text,
                          std::function<void(Choice)> answer);

    // Answers and goes (a second answer does nothing).
    void Choose(Choice choice);

    void OnDestroy() override;

private:
    std::function<void(Choice)> answer_;
    int back_hook_ = 0;
};

}  // namespace mx::platform
