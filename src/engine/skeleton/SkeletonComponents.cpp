/*
 * Binds template property names to the fields and setters of SkeletalGraphic. Each handler changes
 * the one component it is given, and where a conversion takes a fallback it passes the component's
 * present value.
 */
#include "engine/skeleton/SkeletonComponents.hpp"

#include <cmath>

#include "engine/TemplateRegistry.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"

namespace mx {

void RegisterSkeletonComponents() {
    using V = TemplateValue;
    TemplateRegistry::Register<SkeletalGraphic>("SkeletalGraphic")
        .Property("skeleton", [](SkeletalGraphic& c, const V& v) { c.SetSkeleton(v.String()); })
        .Property("animation", [](SkeletalGraphic& c, const V& v) { c.start_animation = v.String(); })
        .Property("loop", [](SkeletalGraphic& c, const V& v) { c.start_loop = v.Bool(c.start_loop); })
        .Property("time_scale",
                  [](SkeletalGraphic& c, const V& v) {
                      const float s = v.Float(c.time_scale);
                      // Zero is accepted, while a negative, NaN or infinite scale leaves the
                      // component's earlier value in place.
                      if (std::isfinite(s) && s >= 0) c.time_scale = s;
                  })
        .Property("color", [](SkeletalGraphic& c, const V& v) { c.SetColor(v.ToColor(c.GetColor())); })
        .Property("raycast_target",
                  [](SkeletalGraphic& c, const V& v) { c.raycast_target = v.Bool(c.raycast_target); });
}

}  // namespace mx
