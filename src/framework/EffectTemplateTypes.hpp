#pragma once
// Registers the UI effects, the page view and zoomable area, the small components and the
// water ripple with the template registry, under their class names and field names.

class EffectTemplateTypes {
public:
    static void Register();
};
