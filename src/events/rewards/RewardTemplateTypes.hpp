#pragma once
// The template component types of the reward games' screens.

class RewardTemplateTypes {
public:
    static void Register();
};
