/*
 * Fills the engine's template registry in one pass, engine kinds first and the game's own after,
 * by calling one registration function per module. The rules core's log sink is set before them,
 * so a line it writes during registration already reaches the game log. The sink and the ripple's
 * device test are not types: both are stored as callables and run later, when a line is logged or
 * the device is asked about.
 */
#include "app/GameTypes.hpp"

#include <string>

#include "app/AppTemplateTypes.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/AquariumTemplateTypes.hpp"
#include "board/core/CoreLog.hpp"
#include "board/view/BoardControllerTypes.hpp"
#include "board/view/BoardViewTypes.hpp"
#include "board/view/CounterViewTypes.hpp"
#include "board/view/RobotPlayer.hpp"
#if MX_DEBUG_PANEL
#include "debug/DebugHelper.hpp"
#endif
#include "engine/Log.hpp"
#include "engine/TemplateRegistry.hpp"
#include "engine/layout/LayoutComponents.hpp"
#include "engine/particles/ParticleComponents.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/skeleton/SkeletonComponents.hpp"
#include "engine/ui/UiComponents.hpp"
#include "events/rewards/RewardTemplateTypes.hpp"
#include "events/season/SeasonTemplateTypes.hpp"
#include "framework/EffectTemplateTypes.hpp"
#include "framework/LocalizationTemplateTypes.hpp"
#include "framework/SceneTemplateTypes.hpp"
#include "framework/WaterRippleController.hpp"
#include "framework/WidgetTemplateTypes.hpp"
#include "screens/HubIconEffects.hpp"
#include "screens/ScreenTemplateTypes.hpp"
#include "services/ServiceTemplateTypes.hpp"

void GameTypes::Register() {
    // Skipped deal lines, dropped histories and the like belong in the game's log and its
    // ring buffer, not on stderr.
    board::SetLogSink([](board::LogLevel level, std::string_view text) {
        // The text arrives as a string_view, which need not end in a null character; the copy
        // gives the log functions a string of their own.
        const std::string line(text);
        // The switch has no default, so a new LogLevel needs its own case here or its lines are
        // dropped.
        switch (level) {
            case board::LogLevel::Error:
                mx::log::Error(line);
                break;
            case board::LogLevel::Warning:
                mx::log::Warning(line);
                break;
            case board::LogLevel::Info:
                mx::log::Info(line);
                break;
        }
    });
    mx::RegisterUiComponents();
    mx::RegisterLayoutComponents();
    mx::RegisterParticleComponents();
    mx::RegisterPhysicsComponents();
    mx::RegisterSkeletonComponents();
    SceneTemplateTypes::Register();
    LocalizationTemplateTypes::Register();
    RegisterWidgetTypes();
    BoardViewTypes::Register();
    CounterViewTypes::Register();
    BoardControllerTypes::Register();
    AppTemplateTypes::Register();
    ScreenTemplateTypes::Register();
    EffectTemplateTypes::Register();
    RegisterHubIconEffects();
    RobotPlayer::Register();
    // The ripple is for capable devices only.
    WaterRippleController::capable_device = [] { return SystemInfoHelper::system_available; };
    AquariumTemplateTypes::Register();
    RewardTemplateTypes::Register();
    ServiceTemplateTypes::Register();
    SeasonTemplateTypes::Register();
#if MX_DEBUG_PANEL
    // DebugHelper's header is included under the same switch, so the two conditions must change
    // together.
    mx::TemplateRegistry::Register<DebugHelper>("DebugHelper");
#endif
}
