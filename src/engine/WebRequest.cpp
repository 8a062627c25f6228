/*
 * Counts polls after sending and copies the planned outcome over when due.
 */
#include "engine/WebRequest.hpp"

namespace mx {

bool ScriptedWebRequest::IsDone() const {
    if (done_ || !sent_ || !planned_) return done_;
    if (++polls_seen_ >= polls_) {
        outcome_ = *planned_;
        done_ = true;
    }
    return done_;
}

}  // namespace mx
