/*
 * Keeps a component's enabled state and its routines in step with its node. Assigning the switch
 * fires OnEnable or OnDisable, paired through one flag. StartRoutine hands the routine to the
 * scheduler, which may finish it at once, and otherwise keeps its state here. Ended states can
 * stay listed until a later start prunes them, so queries look at the done flag, then at a short
 * list of failed ids.
 */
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
    // Before Awake, or off a node, only the value is stored.
    if (!c->node_ || !c->awoken_) return *this;
    if (on) {
        if (!c->pending_destroy_ && !c->enable_called_ && c->node_->ActiveInHierarchy()) {
            // Set before the call, so an OnEnable that switches its own component off still gets
            // the matching OnDisable.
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
        // The index defaults to 0, a slot another component may hold, so the pointer is compared
        // too. The slot is nulled rather than erased, which keeps the other components' indices
        // right.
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
    // A routine that ended in its first run is never listed; only a failure leaves its id behind.
    if (!state->done)
        routines_.push_back(std::move(state));
    else if (state->error)
        NoteFailed(state->id);
    return handle;
}

void Component::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& s) { return s->id == handle.id; });
    if (it == routines_.end()) return;
    // Taken out of the list first, since cancelling runs destructors that may change the list and
    // invalidate the iterator.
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
    for (const auto& s : routines_)
        if (s->done && s->error) NoteFailed(s->id);
    // Failures were noted above, before their states go, or RoutineFailed would forget them.
    std::erase_if(routines_, [](auto& s) { return s->done; });
}

void Component::NoteFailed(std::uint64_t id) {
    failed_routines_.push_back(id);
    // The 17th failure pushes out the oldest, for which RoutineFailed then answers false.
    if (failed_routines_.size() > kFailedKept) failed_routines_.erase(failed_routines_.begin());
}

bool Component::RoutineEnded(RoutineHandle handle) const {
    for (const auto& s : routines_)
        if (s->id == handle.id) return s->done;
    return true;
}

bool Component::RoutineFailed(RoutineHandle handle) const {
    if (!handle) return false;
    for (const auto& s : routines_)
        if (s->id == handle.id) return s->done && s->error;
    return std::find(failed_routines_.begin(), failed_routines_.end(), handle.id) != failed_routines_.end();
}

std::size_t Component::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->done; }));
}

}  // namespace mx
