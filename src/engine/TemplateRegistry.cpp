/*
 * Keeps one process-wide table from type name to factory and setters, filled through Slot and read
 * by template building through Find.
 */
#include "engine/TemplateRegistry.hpp"

namespace mx {
namespace {

std::unordered_map<std::string, TemplateRegistry::Type>& Types() {
    static std::unordered_map<std::string, TemplateRegistry::Type> types;
    return types;
}

}  // namespace

// Creates an empty entry for a new name. Map entries do not move when the table grows, so the
// pointer a TypeBuilder holds stays good until the type is unregistered.
TemplateRegistry::Type& TemplateRegistry::Slot(const std::string& type_name) {
    return Types()[type_name];
}

const TemplateRegistry::Type* TemplateRegistry::Find(std::string_view type_name) {
    auto& types = Types();
    auto it = types.find(std::string(type_name));
    return it == types.end() ? nullptr : &it->second;
}

void TemplateRegistry::Unregister(std::string_view type_name) {
    Types().erase(std::string(type_name));
}

}  // namespace mx
