/*
 * Tells the template registry how to create the localized components and fill their fields from
 * template values. A shared helper registers a type with the two fields they have in common, and
 * the caller chains further properties onto the builder it returns. UIFontLabel is registered with
 * no properties.
 */
#include "framework/LocalizationTemplateTypes.hpp"

#include "engine/TemplateRegistry.hpp"
#include "framework/LocalizationImage.hpp"
#include "framework/LocalizationLabel.hpp"
#include "framework/LocalizationRoundLabel.hpp"
#include "framework/UIFontLabel.hpp"

namespace {

// T needs `path` and `key` members that accept the string of a template value.
template <class T>
mx::TemplateRegistry::TypeBuilder<T> RegisterLocalized(const std::string& name) {
    auto builder = mx::TemplateRegistry::Register<T>(name);
    builder.Property("path", [](T& c, const mx::TemplateValue& v) { c.path = v.String(); })
        .Property("key", [](T& c, const mx::TemplateValue& v) { c.key = v.String(); });
    return builder;
}

}  // namespace

void LocalizationTemplateTypes::Register() {
    RegisterLocalized<LocalizationLabel>("LocalizationLabel")
        .Property("default_label", [](LocalizationLabel& c, const mx::TemplateValue& v) {
            c.default_label = v.RefComponent<mx::Label>();
        });
    RegisterLocalized<LocalizationImage>("LocalizationImage");
    RegisterLocalized<LocalizationRoundLabel>("LocalizationRoundLabel")
        .Property("default_label", [](LocalizationRoundLabel& c, const mx::TemplateValue& v) {
            c.default_label = v.RefComponent<UIRoundLabel>();
        });
    mx::TemplateRegistry::Register<UIFontLabel>("UIFontLabel");
}
