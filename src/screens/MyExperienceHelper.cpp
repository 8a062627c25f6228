#include "screens/MyExperienceHelper.hpp"

#include "events/Placeholder.hpp"

mx::Routine MyExperienceHelper::StartInitialized() {
    Placeholder::WarnOnce("MyExperienceHelper::StartInitialized");
    co_return;
}

void MyExperienceHelper::StartRemianLevelExperience() {
    Placeholder::WarnOnce("MyExperienceHelper::StartRemianLevelExperience");
}

void MyExperienceHelper::LevelUpgradeByManual() {
    Placeholder::WarnOnce("MyExperienceHelper::LevelUpgradeByManual");
}

int MyExperienceHelper::LevelExperience(int player_level) {
    (void)player_level;
    Placeholder::WarnOnce("MyExperienceHelper::LevelExperience");
    return 0;
}
