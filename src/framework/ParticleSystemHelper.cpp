#include "framework/ParticleSystemHelper.hpp"

#include <memory>

#include "engine/Log.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/ParticleSystemExtension.hpp"

namespace {

// Timed lifts are tweens with this id offset plus the object's instance id, so a new lift
// of the same object finds and replaces the pending one.
constexpr std::int64_t kLiftIdBase = std::int64_t{1} << 40;
bool replacing_lift = false;

}  // namespace

mx::Node* ParticleSystemHelper::Create(std::string_view name, mx::Node* parent, std::int16_t sortingOrder,
                                       bool selfDestroy) {
    auto asset = LoaderHelper::GetAsset<mx::Template>(name);
    mx::Node* object = asset ? asset->Instantiate(parent) : nullptr;
    if (!object) {
        mx::log::Errorf("asset {} no find!", name);
        return nullptr;
    }
    ParticleSystemExtension::UpdateSortingOrderLayer(object, sortingOrder);
    if (selfDestroy) ParticleSystemExtension::DestoryParticleSystem(object);
    return object;
}

mx::Node* ParticleSystemHelper::Instantiate(std::string_view name, mx::Node* parent, mx::Vec3 position,
                                            std::int16_t sortingOrder) {
    mx::Node* object = Create(name, parent, sortingOrder, true);
    if (object) object->SetWorldPosition(position);
    return object;
}

mx::Node* ParticleSystemHelper::Instantiate(std::string_view name, mx::Node* parent,
                                            std::int16_t sortingOrder) {
    if (name.empty()) return nullptr;
    return Create(name, parent, sortingOrder, true);
}

mx::Node* ParticleSystemHelper::DontDestroyInstantiate(std::string_view name, mx::Node* parent,
                                                       std::int16_t sortingOrder) {
    if (name.empty()) return nullptr;
    return Create(name, parent, sortingOrder, false);
}

void ParticleSystemHelper::UpdateLayer(mx::Node* sceneObject, std::int16_t sortingOrder) {
    if (!sceneObject) return;
    auto* canvas = sceneObject->GetComponent<mx::Canvas>();
    if (!canvas) canvas = sceneObject->AddComponent<mx::Canvas>();
    canvas->override_sorting = true;
    canvas->sorting_order = sortingOrder;
    if (!sceneObject->GetComponent<mx::GraphicRaycaster>()) sceneObject->AddComponent<mx::GraphicRaycaster>();
}

void ParticleSystemHelper::DestroyLayer(mx::Node* sceneObject) {
    if (!sceneObject) return;
    if (auto* r = sceneObject->GetComponent<mx::GraphicRaycaster>()) mx::Destroy(r);
    if (auto* c = sceneObject->GetComponent<mx::Canvas>()) mx::Destroy(c);
}

void ParticleSystemHelper::UpdateLayer(mx::Node* sceneObject, float duation, std::int16_t sortingOrder) {
    if (!sceneObject) return;
    const std::int64_t id = kLiftIdBase + sceneObject->InstanceId();
    replacing_lift = true;
    mx::Tweens::Kill(id);
    replacing_lift = false;
    UpdateLayer(sceneObject, sortingOrder);
    // A tween runs whether or not the object is active, so a card switched off mid-lift
    // still comes down on time.
    mx::Weak<mx::Node> target = sceneObject;
    auto done = std::make_shared<bool>(false);
    auto lower = [target, done] {
        if (*done) return;
        *done = true;
        DestroyLayer(target.Get());
    };
    mx::Tweens::DelayedCall(duation, lower).SetId(id).OnKill([lower] {
        // Killed by a newer lift of the same object: that one lowers it. Killed by anything
        // else (every tween of a closing screen): come down now rather than never.
        if (!replacing_lift) lower();
    });
}
