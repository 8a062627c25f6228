#pragma once
// Registers the localized components templates name ("LocalizationLabel",
// "LocalizationImage", "LocalizationRoundLabel", with "path" and "key"; the labels also
// take "default_label" as a reference) with the template registry. Call once at start-up, after the engine's
// UI types.

class LocalizationTemplateTypes {
public:
    static void Register();
};
