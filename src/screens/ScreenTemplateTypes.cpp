/*
 * Makes the screens' component classes usable from templates by entering each C++ type in the
 * engine's template registry under a fixed string. Screens and plain number components are entered
 * by name alone. The booster counters go through a helper that also declares the properties a
 * template may fill in on them. The strings are the link to the template data, so renaming a class
 * here does not rename it there.
 */
#include "screens/ScreenTemplateTypes.hpp"

#include "engine/TemplateRegistry.hpp"
#include "engine/ui/Label.hpp"
#include "screens/BaseTutorial.hpp"
#include "screens/BoosterBehaviour.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/LanguageScene.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MessageFishScene.hpp"
#include "screens/NumberUI.hpp"
#include "screens/SettingScene.hpp"
#include "screens/ShellStoreScene.hpp"
#include "screens/StatisticsScene.hpp"
#include "screens/ThemeScene.hpp"
#include "screens/TutorialScene.hpp"
#include "screens/PauseScene.hpp"
#include "screens/ReplayScene.hpp"
#include "screens/ResurrectionScene.hpp"
#include "screens/RewardScene.hpp"

namespace {

// The label property needs two conditions. The compile-time one keeps number_label from being
// touched in a T that does not derive from StaticBoosterNumberUI, and with_label then decides at
// run time. A T that fails either one still gets "booster".
template <class T>
void RegisterCounter(const std::string& name, bool with_label) {
    auto b = mx::TemplateRegistry::Register<T>(name);
    b.Property("booster", [](T& c, const mx::TemplateValue& v) { c.booster = v.String(); });
    if constexpr (std::is_base_of_v<StaticBoosterNumberUI, T>) {
        if (with_label)
            b.Property("number_label", [](T& c, const mx::TemplateValue& v) {
                c.number_label = v.RefComponent<mx::Label>();
            });
    }
}

}  // namespace

void ScreenTemplateTypes::Register() {
    using mx::TemplateRegistry;
    TemplateRegistry::Register<SettingScene>("SettingScene");
    TemplateRegistry::Register<PauseScene>("PauseScene");
    TemplateRegistry::Register<ResurrectionScene>("ResurrectionScene");
    TemplateRegistry::Register<ReplayScene>("ReplayScene");
    TemplateRegistry::Register<RewardScene>("RewardScene");
    TemplateRegistry::Register<LanguageScene>("LanguageScene");
    TemplateRegistry::Register<StatisticsScene>("StatisticsScene");
    TemplateRegistry::Register<ThemeScene>("ThemeScene");
    TemplateRegistry::Register<BoosterGetScene>("BoosterGetScene");
    TemplateRegistry::Register<TutorialScene>("TutorialScene");
    TemplateRegistry::Register<LevelCompletedScene>("LevelCompletedScene");
    TemplateRegistry::Register<LevelUpgradeScene>("LevelUpgradeScene");
    TemplateRegistry::Register<ShellStoreScene>("ShellStoreScene");
    TemplateRegistry::Register<MessageFishScene>("MessageFishScene");
    TemplateRegistry::Register<RectangleTutorial>("RectangleTutorial");
    TemplateRegistry::Register<CircleTutorial>("CircleTutorial");
    // With true the label is declared if the base-class test also holds.
    // DynamicInvisibleBoosterNumberUI passes false below, so "booster" is its only property here,
    // whatever its base is.
    RegisterCounter<StaticBoosterNumberUI>("StaticBoosterNumberUI", true);
    RegisterCounter<DynamicBoosterNumberUI>("DynamicBoosterNumberUI", true);
    RegisterCounter<DynamicInvisibleBoosterNumberUI>("DynamicInvisibleBoosterNumberUI", false);
    TemplateRegistry::Register<LongNumberUI>("LongNumberUI");
    TemplateRegistry::Register<XLongNumberUI>("XLongNumberUI");
    TemplateRegistry::Register<BoosterNumberUI>("BoosterNumberUI");
}
