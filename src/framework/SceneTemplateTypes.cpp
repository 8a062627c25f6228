/*
 * Ties the component names used in templates to their C++ types and gives their properties
 * setters. Each setter takes a template value and writes it into the component: canvas properties
 * store a reference to a UICanvas component, and render modes go through ModeOf.
 */
#include "framework/SceneTemplateTypes.hpp"

#include "engine/TemplateRegistry.hpp"
#include "framework/BackgroundCanvas.hpp"
#include "framework/BaseScene.hpp"
#include "framework/EscapeButtonControler.hpp"
#include "framework/UICanvas.hpp"

namespace {

// Any text other than "overlay", including a misspelt one, gives the camera mode.
mx::RenderMode ModeOf(const mx::TemplateValue& v) {
    return v.String() == "overlay" ? mx::RenderMode::ScreenSpaceOverlay : mx::RenderMode::ScreenSpaceCamera;
}

}  // namespace

void SceneTemplateTypes::Register() {
    using mx::TemplateRegistry;
    using mx::TemplateValue;
    TemplateRegistry::Register<BaseScene>("BaseScene")
        .Property("UICanvas",
                  [](BaseScene& s, const TemplateValue& v) { s.UICanvas = v.RefComponent<UICanvas>(); })
        .Property("BackgroundCanvasUI", [](BaseScene& s, const TemplateValue& v) {
            s.BackgroundCanvasUI = v.RefComponent<UICanvas>();
        });
    TemplateRegistry::Register<UICanvas>("UICanvas")
        .Property("renderMode", [](UICanvas& c, const TemplateValue& v) { c._renderMode = ModeOf(v); });
    TemplateRegistry::Register<BackgroundCanvas>("BackgroundCanvas")
        .Property("renderMode",
                  [](BackgroundCanvas& c, const TemplateValue& v) { c._renderMode = ModeOf(v); });
    // Has no properties to set, so the name alone is registered.
    TemplateRegistry::Register<EscapeButtonControler>("EscapeButtonControler");
}
