#include "app/GameTypes.hpp"

#include "board/view/BoardControllerTypes.hpp"
#include "board/view/BoardViewTypes.hpp"
#include "board/view/CounterViewTypes.hpp"
#include "engine/layout/LayoutComponents.hpp"
#include "engine/particles/ParticleComponents.hpp"
#include "engine/ui/UiComponents.hpp"
#include "framework/LocalizationTemplateTypes.hpp"
#include "framework/SceneTemplateTypes.hpp"
#include "framework/WidgetTemplateTypes.hpp"

void GameTypes::Register() {
    mx::RegisterUiComponents();
    mx::RegisterLayoutComponents();
    mx::RegisterParticleComponents();
    SceneTemplateTypes::Register();
    LocalizationTemplateTypes::Register();
    RegisterWidgetTypes();
    BoardViewTypes::Register();
    CounterViewTypes::Register();
    BoardControllerTypes::Register();
}
