#pragma once
// A reusable animation a template can hang on any object through BaseTweenEffect: Play builds
// its tween on the given transform (looping for ever when asked), Stop ends it. Effect kinds
// are registered by type name, so a template names one ({"type": "<name>", ...settings}); the
// game ships none of its own yet.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mx {
class Node;
class Tween;
}  // namespace mx

class ITweenEffect {
public:
    virtual ~ITweenEffect() = default;
    // The tween it started (null when it started none).
    virtual mx::Tween* Play(mx::Node* transform, bool loop) = 0;
    virtual void Stop() = 0;

    // Makes an effect from its template settings (the whole object, "type" included).
    using Factory = std::function<std::unique_ptr<ITweenEffect>(const nlohmann::ordered_json& settings)>;
    static void Register(std::string type_name, Factory factory);
    static void Unregister(std::string_view type_name);
    // Null for a type never registered.
    static std::unique_ptr<ITweenEffect> Create(std::string_view type_name, const nlohmann::ordered_json& settings);
};
