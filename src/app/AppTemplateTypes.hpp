#pragma once
// The component types of the start-up and hub templates: the application object, the
// loading screen, the hub, the message dialog, the too-long-screen cover and the turning
// busy icon.

class AppTemplateTypes {
public:
    static void Register();
};
