/*
 * Scales the listed parts to zero in one go, pops them in turn and binds the close action last.
 */
#include "events/season/HelpPagesReveal.hpp"

#include <memory>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "framework/BaseScene.hpp"
#include "screens/SceneBinding.hpp"

mx::Routine HelpPagesReveal::Run(BaseScene* help_screen, std::function<void()> close) {
    mx::Node* root = help_screen ? help_screen->node()->Find("main_canvas/root") : nullptr;
    if (!root) co_return;
    std::vector<mx::Weak<mx::Node>> parts;
    for (std::string_view name : kParts)
        if (mx::Node* n = root->Find(name)) {
            n->scale = {0, 0, 1};
            parts.emplace_back(n);
        }
    // The routine gives up control between pops, so each part is looked up again through its weak
    // pointer. With all six present the close button starts at 0.75 s and is bound at 0.9 s.
    for (const mx::Weak<mx::Node>& weak : parts) {
        if (mx::Node* n = weak.Get()) mx::DOScale(n, 1.f, kPopSeconds);
        co_await mx::WaitSeconds(kStagger);
    }
    // Shared, so copies of the listener see the same flag.
    auto closed = std::make_shared<bool>(false);
    scenebinding::OnClick(help_screen->node(), kClosePath, [closed, close = std::move(close)] {
        if (*closed) return;
        *closed = true;
        if (close) close();
    });
}
