#pragma once
// A switch driven by a button on the same node: a click flips its UIComplex. Bound on
// first use. Each SetState with a callback adds one more listener, kept for the toggle's
// life, so callers bind once.

#include <functional>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Weak.hpp"
#include "framework/ListenerHandle.hpp"

namespace mx {
class Button;
}
class UIComplex;

class UIToggle : public mx::Component {
public:
    void SetState(bool isDefault, std::function<void(bool)> callback = nullptr);
    void UpdateState(bool isDefault);
    void Disable();

    void OnDestroy() override;

private:
    void Bind();

    bool bound_ = false;
    mx::Weak<UIComplex> complex_;
    mx::Weak<mx::Button> button_;
    int click_id_ = 0;
    std::vector<ListenerHandle> listeners_;
};
