#include "engine/Component.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/RoutineScheduler.hpp"
#include "engine/SceneData.hpp"

namespace mx {

Component::EnabledSwitch& Component::EnabledSwitch::operator=(bool on) {
    if (on_ == on) return *this;
    on_ = on;
    Component* c = owner_;
    if (!c->node_ || !c->awoken_) return *this;
    if (on) {
        if (!c->pending_destroy_ && !c->enable_called_ && c->node_->ActiveInHierarchy()) {
            c->enable_called_ = true;
            detail::SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
        }
    } else if (c->enable_called_) {
        c->enable_called_ = false;
        detail::SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
    }
    return *this;
}

Component::Component() = default;

Component::~Component() {
    CancelRoutines();
    if (node_) {
        auto& s = detail::Scene();
        if (registry_index_ < s.registry.size() && s.registry[registry_index_] == this) {
            s.registry[registry_index_] = nullptr;
            ++s.holes;
        }
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled && node_ && node_->ActiveInHierarchy();
}

bool Component::IsPendingDestroy() const {
    return pending_destroy_ || (node_ && node_->IsPendingDestroy());
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.Valid() || routine.Done()) return {};
    if (!node_ || !node_->ActiveInHierarchy() || IsPendingDestroy()) {
        log::Warningf("[Routine] not started: {} is not active", node_ ? node_->Path() : std::string("?"));
        return {};  // the routine's frame goes with `routine`, its body never ran
    }
    PruneRoutines();
    auto state = detail::RoutineScheduler::Start(this, std::move(routine));
    RoutineHandle handle{state->id};
    if (!state->done) routines_.push_back(std::move(state));
    return handle;
}

void Component::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& s) { return s->id == handle.id; });
    if (it == routines_.end()) return;
    auto state = std::move(*it);
    routines_.erase(it);
    detail::RoutineScheduler::Cancel(*state);
}

void Component::StopAllRoutines() {
    CancelRoutines();
}

void StopAllRoutines(Node* node) {
    if (!node) return;
    // A cancelled routine's guards may add or remove components; walk by index.
    for (std::size_t i = 0; i < node->ComponentCount(); ++i)
        if (Component* c = node->GetComponentAt(i)) c->StopAllRoutines();
}

void Component::CancelRoutines() {
    // Cancelling runs destructors inside the frames, which may touch this list.
    auto list = std::move(routines_);
    routines_.clear();
    for (auto& s : list) detail::RoutineScheduler::Cancel(*s);
}

void Component::PruneRoutines() {
    std::erase_if(routines_, [](auto& s) { return s->done; });
}

std::size_t Component::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->done; }));
}

}  // namespace mx
