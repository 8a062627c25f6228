/*
 * Ties the type names used in templates to the C++ components they stand for; Register() has to
 * run before a template naming one of them is built.
 */
#include "app/AppTemplateTypes.hpp"

#include "app/LoadingScene.hpp"
#include "app/SolitaireApp.hpp"
#include "engine/TemplateRegistry.hpp"
#include "framework/UISpin.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MessageScene.hpp"
#include "screens/SupportScene.hpp"

void AppTemplateTypes::Register() {
    using mx::TemplateRegistry;
    TemplateRegistry::Register<SolitaireApp>("SolitaireApp");
    TemplateRegistry::Register<LoadingScene>("LoadingScene");
    TemplateRegistry::Register<HomeScene>("HomeScene");
    TemplateRegistry::Register<MessageScene>("MessageScene");
    TemplateRegistry::Register<SupportScene>("SupportScene");
    // The current speed is passed to Float() as the fallback, so an unusable value leaves it
    // unchanged.
    TemplateRegistry::Register<UISpin>("UISpin").Property(
        "degrees_per_second",
        [](UISpin& c, const mx::TemplateValue& v) { c.degrees_per_second = v.Float(c.degrees_per_second); });
}
