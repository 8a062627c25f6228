/*
 * Advances the angle once per frame; fmod keeps it strictly between -360 and 360.
 */
#include "framework/UISpin.hpp"

#include <cmath>

#include "engine/Node.hpp"
#include "engine/Time.hpp"

void UISpin::Update() {
    mx::Node* n = node();
    n->rotation_z = std::fmod(
        n->rotation_z + degrees_per_second * static_cast<float>(mx::Time::UnscaledDeltaTime()), 360.f);
}
