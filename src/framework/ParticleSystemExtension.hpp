#pragma once
// Particle effects on a subtree: removal once every particle system in it has played
// (game seconds), and one sorting order for all of its renderers. Static; main thread only.

#include "engine/Node.hpp"

class ParticleSystemExtension {
public:
    // The node goes (longest duration among the active systems below it + 0.5) s from now;
    // nothing happens when there is none, or when one of them loops.
    static void DestoryParticleSystem(mx::Node* transform);
    // Every particle and sprite renderer below, inactive ones included; clamped to 16 bits.
    static void UpdateSortingOrderLayer(mx::Node* transform, int sortingOrder);
};
