#pragma once
// The event through which the board reports a deal's outcome: listeners are added
// and removed by id and called with the result, in the order they were added.

#include <functional>
#include <utility>
#include <vector>

#include "board/core/SolitaireResult.hpp"

namespace board {

class SolitaireResultEvent {
public:
    using Listener = std::function<void(const SolitaireResult&)>;

    int AddListener(Listener listener) {
        listeners_.emplace_back(++last_id_, std::move(listener));
        return last_id_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(const SolitaireResult& result) const {
        auto copy = listeners_;  // a listener may remove itself
        for (const auto& l : copy) l.second(result);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int last_id_ = 0;
};

}  // namespace board

// Shared event type, used by name across the game.
using board::SolitaireResultEvent;
