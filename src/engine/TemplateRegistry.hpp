#pragma once
// The component types templates can name: a factory that adds the component to a node, and
// per property a setter taking a TemplateValue. Types are registered by name at start-up,
// explicitly (registration inside a static library is not linked in by itself):
//   TemplateRegistry::Register<Image>("Image").Property("color", [](Image& c, const TemplateValue& v) {
//       c.color = v.ToColor(); });
// Every type also takes "enabled" (bool). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.hpp"
#include "engine/Node.hpp"
#include "engine/TemplateValue.hpp"

namespace mx {

class TemplateRegistry {
public:
    using Setter = std::function<void(Component&, const TemplateValue&)>;
    struct Type {
        std::function<Component*(Node&)> factory;
        std::unordered_map<std::string, Setter> setters;
    };

    template <class T>
    class TypeBuilder {
    public:
        explicit TypeBuilder(Type* type) : type_(type) {}
        TypeBuilder& Property(const std::string& name, std::function<void(T&, const TemplateValue&)> setter) {
            type_->setters[name] = [setter = std::move(setter)](Component& c, const TemplateValue& v) {
                setter(static_cast<T&>(c), v);
            };
            return *this;
        }

    private:
        Type* type_;
    };

    // Registers (or replaces) a type; chain Property calls on the answer.
    template <class T>
    static TypeBuilder<T> Register(const std::string& type_name) {
        static_assert(std::is_base_of_v<Component, T>, "template types are components");
        Type& type = Slot(type_name);
        type = Type{};
        type.factory = [](Node& node) -> Component* { return node.AddComponent<T>(); };
        return TypeBuilder<T>(&type);
    }

    static const Type* Find(std::string_view type_name);
    static void Unregister(std::string_view type_name);

private:
    static Type& Slot(const std::string& type_name);
};

}  // namespace mx
