#pragma once
// The undo history: a last-in-first-out stack of records, newest on top, with a
// marker before each user step. It stores; the board undoes (it owns the piles).
// Storage is reserved up front so that a move's pushes allocate nothing.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/core/StepBuffer.hpp"

namespace board {

class StepBufferSystem {
public:
    StepBufferSystem();
    // A copy keeps the reserved room, so a copied board's moves allocate nothing either.
    // Listeners stay with their own history: a copy (a search, a probe) fires no one's.
    StepBufferSystem(const StepBufferSystem& o) : StepBufferSystem() { *this = o; }
    StepBufferSystem& operator=(const StepBufferSystem& o) {
        step_buffers_.assign(o.step_buffers_.begin(), o.step_buffers_.end());
        runs_.assign(o.runs_.begin(), o.runs_.end());
        buffer_disable_ = o.buffer_disable_;
        return *this;
    }
    StepBufferSystem(StepBufferSystem&&) = default;
    StepBufferSystem& operator=(StepBufferSystem&&) = default;

    // Fired after every push, undo, clear and restore.
    std::function<void()> on_changed;

    // Pushes unless recording is off. A StacksBuffer takes its run from `run`.
    void AppendBuffer(StepBuffer record, std::span<const CardId> run = {});
    bool HasBuffer() const { return !step_buffers_.empty(); }
    void Clear();
    // Clear, then ignore pushes until RunningBuffer (rescue and magic moves can't be undone).
    void DisableBuffer();
    void RunningBuffer() { buffer_disable_ = false; }
    bool BufferDisabled() const { return buffer_disable_; }

    std::size_t Size() const { return step_buffers_.size(); }
    const StepBuffer& At(std::size_t i) const { return step_buffers_[i]; }  // 0 = oldest
    const StepBuffer& Top() const { return step_buffers_.back(); }
    std::span<const CardId> Run(const StepBuffer& r) const { return {runs_.data() + r.run_at, r.run_size}; }
    void Pop();
    void NotifyChanged() const {
        if (on_changed) on_changed();
    }

    // The JSON array, newest first, cards and piles by their index in the board's
    // current orders (Piles::CardOrder and the pile numbers).
    nlohmann::ordered_json ToBufferString(const Piles& piles) const;

    // Reads an array written by ToBufferString against the board it was written
    // from. Elements of an unknown form are skipped; nothing (and the reason) when an
    // index does not fit the board or a run is empty.
    static std::optional<StepBufferSystem> FromBufferString(const nlohmann::ordered_json& array,
                                                            const Piles& piles, std::string& why);

    bool operator==(const StepBufferSystem& o) const;

private:
    std::vector<StepBuffer> step_buffers_;
    std::vector<CardId> runs_;
    bool buffer_disable_ = false;
};

}  // namespace board
