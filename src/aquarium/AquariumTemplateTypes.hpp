#pragma once
// The live aquarium's component types that templates can name: the fish behaviours, the
// fish pictures and the depth ordering of the background.

class AquariumTemplateTypes {
public:
    static void Register();
};
