#pragma once
// The live aquarium's component types that templates can name: the fish behaviours, the
// fish pictures, the depth ordering of the background, and the aquarium's screens.

class AquariumTemplateTypes {
public:
    static void Register();
};
