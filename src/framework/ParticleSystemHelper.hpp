#pragma once
// One-shot particle effects made from templates at a sorting order, and lifting a UI
// object above its neighbours (its own overriding canvas), for good or for a number of
// game seconds. Sorting orders are 16-bit. Static; main thread only.

#include <cstdint>
#include <string_view>

#include "engine/Math.hpp"
#include "engine/Node.hpp"

class ParticleSystemHelper {
public:
    // Under parent at the world position; removes itself once played. Null (logged
    // "asset <name> no find!") when the template cannot be found or made.
    static mx::Node* Instantiate(std::string_view name, mx::Node* parent, mx::Vec3 position,
                                 std::int16_t sortingOrder);
    // Under parent at the template's own local placement; null for an empty name.
    static mx::Node* Instantiate(std::string_view name, mx::Node* parent, std::int16_t sortingOrder);
    // The same, without the self-removal: the caller removes it.
    static mx::Node* DontDestroyInstantiate(std::string_view name, mx::Node* parent,
                                            std::int16_t sortingOrder);

    // Own canvas (override sorting, that order) and a raycaster, each added when missing.
    static void UpdateLayer(mx::Node* sceneObject, std::int16_t sortingOrder);
    // Takes the raycaster and canvas away again.
    static void DestroyLayer(mx::Node* sceneObject);
    // Lifts for duation game seconds; a new call on the same object restarts the period.
    static void UpdateLayer(mx::Node* sceneObject, float duation, std::int16_t sortingOrder);

private:
    static mx::Node* Create(std::string_view name, mx::Node* parent, std::int16_t sortingOrder,
                            bool selfDestroy);
};
