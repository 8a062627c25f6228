/*
 * Once the base hook has run, makes sure the node has a raycaster and takes its first child as the
 * content root.
 */
#include "framework/UICanvas.hpp"

#include "engine/Node.hpp"

void UICanvas::OnCreate() {
    BackgroundCanvas::OnCreate();
    Raycaster = GetComponent<mx::GraphicRaycaster>();
    if (!Raycaster) Raycaster = node()->AddComponent<mx::GraphicRaycaster>();
    if (node()->ChildCount() > 0) Root = node()->GetChild(0);
}
