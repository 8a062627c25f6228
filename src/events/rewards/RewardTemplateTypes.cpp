/*
 * Registers the reward screens' component classes with the template registry under fixed string
 * names, two of them with a property setter as well. The names are separate literals, so renaming
 * a class does not rename its entry.
 */
#include "events/rewards/RewardTemplateTypes.hpp"

#include "engine/TemplateRegistry.hpp"
#include "events/rewards/EarnFreeRewardScene.hpp"
#include "events/rewards/EndlessTreasureItem.hpp"
#include "events/rewards/EndlessTreasureScene.hpp"
#include "events/rewards/GachaMachine.hpp"
#include "events/rewards/GashaponScene.hpp"
#include "events/rewards/LuckyCardScene.hpp"
#include "events/rewards/WheelScene.hpp"

void RewardTemplateTypes::Register() {
    using mx::TemplateRegistry;
    TemplateRegistry::Register<LuckyCardScene>("LuckyCardScene");
    TemplateRegistry::Register<WheelScene>("WheelScene");
    TemplateRegistry::Register<EarnFreeRewardScene>("EarnFreeRewardScene");
    // The setter gets the component by reference, so the value lands in that instance; the field's
    // present value is passed along to the read.
    TemplateRegistry::Register<GashaponScene>("GashaponScene")
        .Property("tools", [](GashaponScene& c, const mx::TemplateValue& v) { c.tools = v.Bool(c.tools); });
    TemplateRegistry::Register<GachaMachine>("GachaMachine")
        .Property("rand", [](GachaMachine& c, const mx::TemplateValue& v) { c.rand = v.Float(c.rand); });
    TemplateRegistry::Register<EndlessTreasureScene>("EndlessTreasureScene");
    TemplateRegistry::Register<EndlessTreasureItem>("EndlessTreasureItem");
}
