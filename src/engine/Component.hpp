#pragma once
// A behaviour attached to a node; the node owns it. The scene calls Awake and OnEnable
// when the node is first active in the hierarchy, Start once before the first Update,
// then Update / LateUpdate each frame while active and enabled, OnDisable and OnDestroy
// on the way out, and the app's pause, focus and quit calls. Routines started here
// belong to this component: deactivating the node or destroying either cancels them;
// switching the component off (enabled = false) does not. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

namespace mx {

class ILayoutElement;
class Node;
class Scene;
struct TemplateComponentSpec;
namespace detail {
struct Lifecycle;
}

class Component : public Object {
public:
    // `enabled` reads and assigns like a bool; assigning calls OnEnable / OnDisable
    // when the node is active in the hierarchy.
    class EnabledSwitch {
    public:
        EnabledSwitch& operator=(bool on);
        // Copies the value, never the owner.
        EnabledSwitch& operator=(const EnabledSwitch& o) { return *this = static_cast<bool>(o); }
        operator bool() const { return on_; }  // NOLINT: reads as a bool on purpose
        EnabledSwitch(const EnabledSwitch&) = delete;

    private:
        friend class Component;
        explicit EnabledSwitch(Component* owner) : owner_(owner) {}
        Component* owner_;
        bool on_ = true;
    };

    Component();
    virtual ~Component();

    Node* node() const { return node_; }
    EnabledSwitch enabled{this};
    // The template entry that built this component, if one did: a copy of its live node
    // builds it again from there (Template::Capture).
    std::shared_ptr<const TemplateComponentSpec> template_spec;

    // Enabled, and the node active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Destroy was asked for this component or its node; it goes at the end of the frame.
    bool IsPendingDestroy() const;
    bool Awoken() const { return awoken_; }
    // One of the engine's UI components (a UiElement): the frame's UI walk reads its kind
    // through this instead of a cast. Set by UiElement's constructor, so no subclass
    // registers anything.
    bool IsUiElement() const { return ui_element_; }
    // What a layout group reads of this component, without a cast: null unless it gives
    // sizes (Label, LayoutElement and the layout groups do, and so their subclasses).
    virtual ILayoutElement* AsLayoutElement() { return nullptr; }
    // Set by the LayoutController and LayoutGroup constructors, for the layout pass.
    bool IsLayoutController() const { return (layout_roles_ & kLayoutController) != 0; }
    bool IsLayoutGroup() const { return (layout_roles_ & kLayoutGroup) != 0; }
    bool Started() const { return started_; }

    // Runs the routine at once up to its first wait. Nothing starts (and the body never
    // runs) when the node is not active in the hierarchy; the handle is then empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Routines of this component that have not ended.
    std::size_t RunningRoutineCount() const;
    // Whether the routine started here under `handle` has ended: run to its end, stopped,
    // cancelled or ended by an exception; true for an empty or unknown handle. A caller
    // waits on it with a bounded WaitUntil.
    bool RoutineEnded(RoutineHandle handle) const;
    // Whether it ended by an exception (remembered for the last few such routines).
    bool RoutineFailed(RoutineHandle handle) const;

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class Scene;
    friend class UiElement;
    friend class LayoutController;
    friend class LayoutGroup;
    friend struct detail::Lifecycle;
    friend void Destroy(Component* component);
    void CancelRoutines();
    void PruneRoutines();

    Node* node_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool pending_destroy_ = false;
    bool enable_called_ = false;  // OnEnable ran without a matching OnDisable
    bool ui_element_ = false;
    static constexpr std::uint8_t kLayoutController = 1, kLayoutGroup = 2;
    std::uint8_t layout_roles_ = 0;
    std::size_t registry_index_ = 0;
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    std::vector<std::uint64_t> failed_routines_;  // ids, oldest first, at most kFailedKept
    static constexpr std::size_t kFailedKept = 16;
    void NoteFailed(std::uint64_t id);
};

}  // namespace mx

#include "engine/Node.hpp"

template <class T>
T* mx::Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}

namespace mx {

// Destroys the first T on the node: gone from lookups at once, its destroy calls at the end
// of the frame. False when the node is null or has none.
template <class T>
bool RemoveComponent(Node* node) {
    T* found = node ? node->GetComponent<T>() : nullptr;
    if (!found) return false;
    Destroy(found);
    return true;
}

// Stops every routine of every component on the node (not of its children).
void StopAllRoutines(Node* node);

}  // namespace mx
