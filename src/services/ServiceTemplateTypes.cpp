/*
 * Registers three screen types, each under a text equal to its class name, so that a template
 * which names one can carry it.
 */
#include "services/ServiceTemplateTypes.hpp"

#include "engine/TemplateRegistry.hpp"
#include "services/RateFeedbackScene.hpp"
#include "services/RateScene.hpp"
#include "services/WaitingVideoScene.hpp"

void ServiceTemplateTypes::Register() {
    using mx::TemplateRegistry;
    TemplateRegistry::Register<WaitingVideoScene>("WaitingVideoScene");
    TemplateRegistry::Register<RateScene>("RateScene");
    TemplateRegistry::Register<RateFeedbackScene>("RateFeedbackScene");
}
