#pragma once
// Registers ParticleSystem and ParticleSystemRenderer with the template registry, their
// properties under their field names. Called once at start-up before templates are
// instantiated; calling again is harmless.

namespace mx {

void RegisterParticleComponents();

}  // namespace mx
