/*
 * On waking, ties the back key of the enclosing scene to the button on the same node, by raising
 * the button's own click event.
 */
#include "framework/EscapeButtonControler.hpp"

#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "framework/BaseScene.hpp"

void EscapeButtonControler::Awake() {
    auto* button = GetComponent<mx::Button>();
    auto* scene = node()->GetComponentInParent<BaseScene>();
    if (!button || !scene) return;
    // The scene keeps the callback, so it holds the button weakly and does nothing once the button
    // is gone.
    mx::Weak<mx::Button> weak(button);
    scene->OnEscClick = [weak] {
        mx::Button* b = weak.Get();
        if (b && b->node()->ActiveSelf() && b->interactable) b->onClick.Invoke();
    };
}
