/*
 * Builds a delayed call as a sequence: an interval, then the callback.
 */
#include "engine/tween/Tweens.hpp"

namespace mx {

Tween& Tweens::DelayedCall(float seconds, Tween::Callback callback) {
    Sequence& s = MakeSequence();
    s.AppendInterval(seconds).AppendCallback(std::move(callback));
    return s;
}

}  // namespace mx
