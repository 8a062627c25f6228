#include "framework/ParticleSystemHelper.hpp"

#include "engine/Log.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/ParticleSystemExtension.hpp"

namespace {

// One pending timed lift per object: a later lift resets it instead of adding another.
class TimedLayer final : public mx::Component {
public:
    double remaining = 0;
    void Update() override {
        remaining -= mx::Time::DeltaTime();
        if (remaining > 0) return;
        ParticleSystemHelper::DestroyLayer(node());
        mx::Destroy(this);
    }
};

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
    auto* timer = sceneObject->GetComponent<TimedLayer>();
    if (!timer) timer = sceneObject->AddComponent<TimedLayer>();
    timer->remaining = duation;
    UpdateLayer(sceneObject, sortingOrder);
}
