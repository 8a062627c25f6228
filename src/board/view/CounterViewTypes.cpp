/*
 * Registers the four counter views under their own class names, adding no properties, so these
 * registrations let a template place them but not set their fields.
 */
#include "board/view/CounterViewTypes.hpp"

#include "board/view/ActivitySystem.hpp"
#include "board/view/MovesSystem.hpp"
#include "board/view/ScoreSystem.hpp"
#include "board/view/TimingSystem.hpp"
#include "engine/TemplateRegistry.hpp"

void CounterViewTypes::Register() {
    using mx::TemplateRegistry;
    TemplateRegistry::Register<MovesSystem>("MovesSystem");
    TemplateRegistry::Register<TimingSystem>("TimingSystem");
    TemplateRegistry::Register<ScoreSystem>("ScoreSystem");
    TemplateRegistry::Register<ActivitySystem>("ActivitySystem");
}
