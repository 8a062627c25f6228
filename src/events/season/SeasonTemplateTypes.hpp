#pragma once
// The season events' screen types in the template registry, under their class names.

class SeasonTemplateTypes {
public:
    static void Register();
};
