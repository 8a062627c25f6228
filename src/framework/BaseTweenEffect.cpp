/*
 * Passes start, play and stop on to the effect, when one is set.
 */
#include "framework/BaseTweenEffect.hpp"

void BaseTweenEffect::Start() {
    if (AutoStart) Play();
}

void BaseTweenEffect::Play() {
    if (Tween) Tween->Play(node(), IsLoop);
}

void BaseTweenEffect::Stop() {
    if (Tween) Tween->Stop();
}
