#pragma once
// Registers the component types of the game's screens that templates name: the settings,
// language, statistics, rewards and help screens, the tutorial masks and the booster
// counters. Call once at start-up, after the engine's and the framework's types.

class ScreenTemplateTypes {
public:
    static void Register();
};
