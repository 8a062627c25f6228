/*
 * Ties the type names written in template data to the component classes built for them, and gives
 * the bobbing component a property setter of its own. The strings are lookup keys, so each has to
 * match the spelling in the template data, FishThumnail's included, whatever its class is called.
 */
#include "aquarium/AquariumTemplateTypes.hpp"

#include <algorithm>

#include "aquarium/AquariumsScene.hpp"
#include "aquarium/ClickFish.hpp"
#include "aquarium/FishDecorationInfoScene.hpp"
#include "aquarium/FishInfoScene.hpp"
#include "aquarium/FishScene.hpp"
#include "aquarium/FishThumbnailItem.hpp"
#include "aquarium/FishThumnail.hpp"
#include "aquarium/FloatFish.hpp"
#include "aquarium/MoveFish.hpp"
#include "aquarium/ScaleFish.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/TemplateRegistry.hpp"
#include "framework/OrderByZUI.hpp"

void AquariumTemplateTypes::Register() {
    using mx::TemplateRegistry;
    using mx::TemplateValue;
    TemplateRegistry::Register<MoveFish>("MoveFish");
    TemplateRegistry::Register<ScaleFish>("ScaleFish");
    TemplateRegistry::Register<ClickFish>("ClickFish");
    TemplateRegistry::Register<ViewFish>("ViewFish");
    TemplateRegistry::Register<FishThumnail>("FishThumnail");
    TemplateRegistry::Register<OrderByZUI>("OrderByZUI");
    TemplateRegistry::Register<AquariumsScene>("AquariumsScene");
    TemplateRegistry::Register<FishScene>("FishScene");
    TemplateRegistry::Register<FishThumbnailItem>("FishThumbnailItem");
    TemplateRegistry::Register<FishInfoScene>("FishInfoScene");
    TemplateRegistry::Register<FishDecorationInfoScene>("FishDecorationInfoScene");
    // A template's bob starts by itself, after `interval` seconds each time.
    TemplateRegistry::Register<FloatFish>("FloatFish")
        .Property("interval", [](FloatFish& c, const TemplateValue& v) {
            // The current interval is passed as the fallback, and a negative value is raised to 0:
            // -2 becomes 0, 1.5 stays 1.5.
            c.interval = std::max(0.f, v.Float(c.interval));
            // Set inside the property's setter, so it is a template's "interval" that turns the
            // automatic start on.
            c.start_on_awake = true;
        });
}
