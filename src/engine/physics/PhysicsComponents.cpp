/*
 * Makes the physics components readable from templates by registering their property setters.
 * Plain fields are assigned directly, while shape data goes through the colliders' setters, which
 * raise the revision that tells PhysicsSpace2D to rebuild its fixtures.
 */
#include <string>

#include "engine/TemplateRegistry.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsSpace2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace mx {

void RegisterPhysicsComponents() {
    using R = TemplateRegistry;
    using V = TemplateValue;
    R::Register<PhysicsSpace2D>("PhysicsSpace2D")
        .Property("gravity", [](PhysicsSpace2D& c, const V& v) { c.gravity = v.Vector2(c.gravity); });
    R::Register<Rigidbody2D>("Rigidbody2D")
        .Property("body_type",
                  [](Rigidbody2D& c, const V& v) {
                      // The names are case-sensitive, and an unknown one keeps the present type.
                      const std::string s = v.String();
                      if (s == "Dynamic")
                          c.body_type = BodyType2D::Dynamic;
                      else if (s == "Kinematic")
                          c.body_type = BodyType2D::Kinematic;
                      else if (s == "Static")
                          c.body_type = BodyType2D::Static;
                      else
                          v.Warn("unknown body type \"" + s + "\"; expected Dynamic, Kinematic or Static");
                  })
        .Property("mass", [](Rigidbody2D& c, const V& v) { c.mass = v.Float(c.mass); })
        .Property("linear_drag", [](Rigidbody2D& c, const V& v) { c.linear_drag = v.Float(c.linear_drag); })
        .Property("angular_drag", [](Rigidbody2D& c, const V& v) { c.angular_drag = v.Float(c.angular_drag); })
        .Property("gravity_scale", [](Rigidbody2D& c, const V& v) { c.gravity_scale = v.Float(c.gravity_scale); })
        .Property("simulated", [](Rigidbody2D& c, const V& v) { c.SetSimulated(v.Bool(c.Simulated())); });
    // Adds the properties both collider types have. The generic lambdas take whichever component
    // the builder is for, and returning the builder lets the type's own properties be chained on.
    auto shared = [](auto builder) {
        builder.Property("friction", [](auto& c, const V& v) { c.friction = v.Float(c.friction); })
            .Property("bounciness", [](auto& c, const V& v) { c.bounciness = v.Float(c.bounciness); })
            .Property("density", [](auto& c, const V& v) { c.density = v.Float(c.density); });
        return builder;
    };
    shared(R::Register<CircleCollider2D>("CircleCollider2D"))
        .Property("radius", [](CircleCollider2D& c, const V& v) { c.SetRadius(v.Float(c.Radius())); })
        .Property("offset", [](CircleCollider2D& c, const V& v) { c.SetOffset(v.Vector2(c.Offset())); });
    shared(R::Register<EdgeCollider2D>("EdgeCollider2D"))
        .Property("edge_radius", [](EdgeCollider2D& c, const V& v) { c.SetEdgeRadius(v.Float(c.EdgeRadius())); })
        .Property("points", [](EdgeCollider2D& c, const V& v) {
            // Malformed entries are left out without a warning and their neighbours become joined:
            // [[0,0], "x", [10,0]] gives one edge from (0,0) to (10,0). Numbers after the second
            // are ignored.
            std::vector<Vec2> points;
            if (v.Json().is_array())
                for (const auto& p : v.Json())
                    if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number())
                        points.push_back({p[0].get<float>(), p[1].get<float>()});
            // Replaces the whole chain, so a value that is not a list empties it.
            c.SetPoints(std::move(points));
        });
}

}  // namespace mx
