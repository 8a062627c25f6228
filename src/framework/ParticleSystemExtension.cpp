/*
 * Removal is timed by a small component put on the effect's own node: DestoryParticleSystem works
 * out the playing time and sets the countdown, and the component's Update runs it down. Sorting is
 * a separate pass over the renderers.
 */
#include "framework/ParticleSystemExtension.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/Time.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/particles/ParticleSystemRenderer.hpp"
#include "engine/ui/SpriteRenderer.hpp"

namespace {

// Counts game time down on the effect's root and then removes it.
class ParticleSelfDestroy final : public mx::Component {
public:
    double remaining = 0;
    void Update() override {
        remaining -= mx::Time::DeltaTime();
        if (remaining <= 0) mx::Destroy(node());
    }
};

}  // namespace

void ParticleSystemExtension::DestoryParticleSystem(mx::Node* transform) {
    if (!transform) return;
    auto systems = transform->GetComponentsInChildren<mx::ParticleSystem>(false);
    float longest = -1;
    for (auto* ps : systems) {
        if (!ps->enabled) continue;
        if (ps->looping) return;  // stays until its owner removes it
        longest = std::max(longest, ps->duration);
    }
    // Still -1 means no enabled system was found; a duration of 0 passes and gets a timer.
    if (longest < 0) return;
    // An existing timer is reused, so a repeated call restarts the countdown. Durations of 1 and
    // 2.5 give 3 seconds.
    auto* timer = transform->GetComponent<ParticleSelfDestroy>();
    if (!timer) timer = transform->AddComponent<ParticleSelfDestroy>();
    timer->remaining = longest + 0.5;
}

void ParticleSystemExtension::UpdateSortingOrderLayer(mx::Node* transform, int sortingOrder) {
    if (!transform) return;
    // Clamping comes before the narrowing cast: 40000 becomes 32767 instead of wrapping to a
    // negative order.
    const auto order = static_cast<std::int16_t>(std::clamp(sortingOrder, -32768, 32767));
    for (auto* r : transform->GetComponentsInChildren<mx::ParticleSystemRenderer>(true))
        r->SetSortingOrder(order);
    for (auto* r : transform->GetComponentsInChildren<mx::SpriteRenderer>(true)) r->sorting_order = order;
}
