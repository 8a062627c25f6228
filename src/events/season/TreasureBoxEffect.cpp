/*
 * Follows a skeleton bone and counts down to its own removal; Place can also be called directly.
 */
#include "events/season/TreasureBoxEffect.hpp"

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"

void TreasureBoxEffect::Place() {
    mx::Node* parent = node()->Parent();
    auto* graphic = parent ? parent->GetComponent<mx::SkeletalGraphic>() : nullptr;
    // A missing parent, graphic or bone falls back to the origin, leaving just the offset.
    const auto at = graphic ? graphic->BoneLocalPosition(bone) : std::nullopt;
    const mx::Vec2 p = at.value_or(mx::Vec2{0, 0});
    node()->position = {p.x + offset.x, p.y + offset.y, offset.z};
}

void TreasureBoxEffect::Update() {
    Place();
    if (lifetime < 0) return;
    lifetime -= static_cast<float>(mx::Time::DeltaTime());
    if (lifetime <= 0) mx::Destroy(node());
}
