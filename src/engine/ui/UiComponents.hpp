#pragma once
// Registers the UI components with the template registry under their class names, with
// their properties under their field names ("sorting_order", "sprite", "font_size", ...).
// Called once at start-up, before templates are instantiated; calling again is harmless.

#include <string>

#include "engine/TemplateRegistry.hpp"
#include "engine/ui/ScrollRect.hpp"

namespace mx {

void RegisterUiComponents();

// Registers a scroll view type (ScrollRect or one deriving from it) with the scroll view's
// properties; chain the type's own on the answer.
template <class T>
TemplateRegistry::TypeBuilder<T> RegisterScrollRect(const std::string& type_name) {
    using V = TemplateValue;
    auto b = TemplateRegistry::Register<T>(type_name);
    b.Property("content", [](T& c, const V& v) { c.content = v.Ref(); })
        .Property("viewport", [](T& c, const V& v) { c.viewport = v.Ref(); })
        .Property("horizontal", [](T& c, const V& v) { c.horizontal = v.Bool(c.horizontal); })
        .Property("vertical", [](T& c, const V& v) { c.vertical = v.Bool(c.vertical); })
        .Property("inertia", [](T& c, const V& v) { c.inertia = v.Bool(c.inertia); })
        .Property("deceleration_rate", [](T& c, const V& v) { c.deceleration_rate = v.Float(c.deceleration_rate); })
        .Property("elasticity", [](T& c, const V& v) { c.elasticity = v.Float(c.elasticity); })
        .Property("movement_type", [](T& c, const V& v) {
            const std::string m = v.String();
            if (m == "elastic")
                c.movement_type = MovementType::Elastic;
            else if (m == "clamped")
                c.movement_type = MovementType::Clamped;
            else if (m == "unrestricted")
                c.movement_type = MovementType::Unrestricted;
            else
                v.Warn("movement_type is \"clamped\", \"elastic\" or \"unrestricted\"");
        });
    return b;
}

}  // namespace mx
