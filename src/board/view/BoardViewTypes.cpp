/*
 * Ties template names to the card and pile view classes and turns their template properties into
 * fields. RegisterStack adds the properties shared by all four piles, and Register chains the ones
 * a single pile type needs.
 */
#include "board/view/BoardViewTypes.hpp"

#include "board/view/CollectStack.hpp"
#include "board/view/NextHideStack.hpp"
#include "board/view/NextOpenStack.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/NormalStack.hpp"
#include "engine/TemplateRegistry.hpp"

namespace {

// Returns the builder, so a caller can chain properties of its own type T after the shared ones.
template <class T>
mx::TemplateRegistry::TypeBuilder<T> RegisterStack(const std::string& name) {
    using mx::TemplateValue;
    return mx::TemplateRegistry::Register<T>(name)
        .Property("stack_guid", [](T& c, const TemplateValue& v) { c.stack_guid = v.String(); })
        .Property("sorting_layer",
                  [](T& c, const TemplateValue& v) { c.sorting_layer = v.Int(c.sorting_layer); });
}

}  // namespace

void BoardViewTypes::Register() {
    using mx::TemplateValue;
    mx::TemplateRegistry::Register<NormalPoker>("NormalPoker");
    RegisterStack<NormalStack>("NormalStack")
        .Property("stack_number",
                  [](NormalStack& c, const TemplateValue& v) {
                      c.stack_number = v.Int(c.stack_number);
                      // The pile id is derived in the same setter as the number, so the two agree:
                      // stack_number 3 gives board::Tableau(3).
                      c.pile_id = board::Tableau(c.stack_number);
                  })
        .Property("safety_height", [](NormalStack& c, const TemplateValue& v) {
            // The height goes through StartSafetyZone instead of being assigned to the field here.
            c.StartSafetyZone(v.Float(c.safety_height));
        });
    RegisterStack<CollectStack>("CollectStack")
        .Property("stack_number", [](CollectStack& c, const TemplateValue& v) {
            c.stack_number = v.Int(c.stack_number);
            c.pile_id = board::Foundation(c.stack_number);
        });
    RegisterStack<NextHideStack>("NextHideStack");
    RegisterStack<NextOpenStack>("NextOpenStack");
}
