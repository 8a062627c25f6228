/*
 * Maps type names to factories, so that an effect can be built from its name and settings alone.
 */
#include "framework/ITweenEffect.hpp"

#include <map>

namespace {

std::map<std::string, ITweenEffect::Factory, std::less<>>& Factories() {
    // Built on first use, so registering during static initialisation works in whatever order the
    // files are initialised.
    static std::map<std::string, ITweenEffect::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

void ITweenEffect::Register(std::string type_name, Factory factory) {
    // A repeated name replaces the earlier factory; an empty one is ignored, so Create never calls
    // an empty function.
    if (factory) Factories()[std::move(type_name)] = std::move(factory);
}

void ITweenEffect::Unregister(std::string_view type_name) {
    if (auto it = Factories().find(type_name); it != Factories().end()) Factories().erase(it);
}

std::unique_ptr<ITweenEffect> ITweenEffect::Create(std::string_view type_name,
                                                   const nlohmann::ordered_json& settings) {
    auto it = Factories().find(type_name);
    return it == Factories().end() ? nullptr : it->second(settings);
}
