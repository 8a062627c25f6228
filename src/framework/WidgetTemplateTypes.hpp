#pragma once
// Template registration of the framework widgets: their type names and the fields a
// template may set. Events are bound by code, never from templates.

void RegisterWidgetTypes();
