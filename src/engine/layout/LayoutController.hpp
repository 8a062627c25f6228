#pragma once
// The base of components that size or place rects (layout groups, the content-size fitter).
// Each keeps a fingerprint of what its layout read (its settings, its rect, and for groups
// the children's order, active flags, rects and element sizes); the rebuilder's frame pass
// compares it and lays out again only what changed. Enabling, disabling or SetDirty()
// forces the next pass to rebuild.

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace mx {

class LayoutController : public Component {
public:
    LayoutController() { layout_roles_ |= kLayoutController; }
    ~LayoutController() override;

    void OnEnable() override;
    void OnDisable() override;

    // Rebuild at the next pass, even when nothing it reads seems to have changed.
    void SetDirty() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }

    // Top-down steps of a rebuild: widths first, then heights.
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Sizes its own rect (runs before the node's groups place children).
    virtual bool IsSelfController() const { return false; }

    class Hasher {
    public:
        void Add(std::uint64_t v);
        void Add(float v);
        void Add(bool v) { Add(static_cast<std::uint64_t>(v)); }
        void Add(int v) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
        void Add(Vec2 v) {
            Add(v.x);
            Add(v.y);
        }
        void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
        std::uint64_t Value() const { return h_; }

    private:
        std::uint64_t h_ = 1469598103934665603ull;
    };

    // The fingerprint of the current inputs.
    std::uint64_t Fingerprint() const;

protected:
    virtual void HashSettings(Hasher& h) const = 0;
    // Groups read their children; a fitter reads only its own node.
    virtual bool ReadsChildren() const = 0;

private:
    friend class LayoutRebuilder;
    std::uint64_t fingerprint_ = 0;
    bool dirty_ = true;
    bool registered_ = false;
};

// The component as a layout controller, or null: a flag test and a static cast.
inline LayoutController* AsLayoutController(Component* c) {
    return c && c->IsLayoutController() ? static_cast<LayoutController*>(c) : nullptr;
}

}  // namespace mx
