#pragma once
// Registers the screen components templates name ("BaseScene", "UICanvas",
// "BackgroundCanvas", "EscapeButtonControler") with the template registry. Call once at
// start-up, after the engine's own types; calling again replaces them.

class SceneTemplateTypes {
public:
    static void Register();
};
