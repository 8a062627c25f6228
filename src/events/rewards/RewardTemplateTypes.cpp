#include "events/rewards/RewardTemplateTypes.hpp"

#include "engine/TemplateRegistry.hpp"
#include "events/rewards/EarnFreeRewardScene.hpp"
#include "events/rewards/LuckyCardScene.hpp"
#include "events/rewards/WheelScene.hpp"

void RewardTemplateTypes::Register() {
    using mx::TemplateRegistry;
    TemplateRegistry::Register<LuckyCardScene>("LuckyCardScene");
    TemplateRegistry::Register<WheelScene>("WheelScene");
    TemplateRegistry::Register<EarnFreeRewardScene>("EarnFreeRewardScene");
}
