#pragma once
// Registers the component types of the platform services' screens that templates name:
// the ad overlay, the star dialog and the feedback form. Call once at start-up, after the
// engine's and the framework's types.

class ServiceTemplateTypes {
public:
    static void Register();
};
