/*
 * Ties the board's component types to the names that templates use for them, and lets a template
 * hand PlayScene its two canvases.
 */
#include "board/view/BoardControllerTypes.hpp"

#include "board/view/AutoHintSystem.hpp"
#include "board/view/AuxiliarySystem.hpp"
#include "board/view/DisableSystem.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/ResurrectionSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/TemplateRegistry.hpp"
#include "framework/UICanvas.hpp"
#include "screens/PlayScene.hpp"

void BoardControllerTypes::Register() {
    using mx::TemplateRegistry;
    using mx::TemplateValue;
    TemplateRegistry::Register<SolitaireBoard>("SolitaireBoard");
    TemplateRegistry::Register<DisableSystem>("DisableSystem");
    TemplateRegistry::Register<HintSystem>("HintSystem");
    TemplateRegistry::Register<AutoHintSystem>("AutoHintSystem");
    TemplateRegistry::Register<AuxiliarySystem>("AuxiliarySystem");
    TemplateRegistry::Register<ResurrectionSystem>("ResurrectionSystem");
    // The one type here with properties. Each setter resolves the template's value to a UICanvas
    // and stores the pointer on the scene, so the property names must match what the template
    // writes.
    TemplateRegistry::Register<PlayScene>("PlayScene")
        .Property("UICanvas",
                  [](PlayScene& s, const TemplateValue& v) { s.UICanvas = v.RefComponent<UICanvas>(); })
        .Property("BackgroundCanvasUI", [](PlayScene& s, const TemplateValue& v) {
            s.BackgroundCanvasUI = v.RefComponent<UICanvas>();
        });
}
