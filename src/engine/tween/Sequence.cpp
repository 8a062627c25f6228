/*
 * Plays a timeline by driving the clocks of its members from its own. Tweens and callbacks pass
 * CanAdd and then Place, which keeps items_ sorted by start and stretches duration_ to the latest
 * end. Render walks that list forwards, or from the back when time runs backwards, moving members
 * with GotoTime and firing the callbacks it crosses. last_position_ carries the position from one
 * render to the next.
 */
#include "engine/tween/Sequence.hpp"

#include <algorithm>

#include "engine/Log.hpp"

namespace mx {

Sequence::Sequence() : Tween(0, Ease::Linear) {}

bool Sequence::CanAdd(const Tween* tween) const {
    if (started_) {
        log::Warning("[Tween] a sequence that has started takes no more steps");
        return false;
    }
    if (!tween) return true;
    // Climbs through the parents, so a sequence can be added neither to itself nor to one nested
    // inside it.
    for (const Tween* t = this; t; t = t->parent_) {
        if (t == tween) {
            log::Warning("[Tween] a sequence cannot hold itself");
            return false;
        }
    }
    if (tween->parent_ || tween->killed_ || tween->started_ || tween->time_ > 0) {
        log::Warning(
            "[Tween] only a fresh tween can join a sequence (this one is nested, running or killed)");
        return false;
    }
    return true;
}

void Sequence::Place(double at, std::shared_ptr<Tween> tween, Callback callback) {
    double end = at;
    if (tween) {
        // An endless tween has an infinite Span, which would make duration_ infinite as well.
        if (tween->loops_ < 0) {
            log::Warning("[Tween] an endless tween inside a sequence plays one loop");
            tween->loops_ = 1;
        }
        tween->parent_ = this;
        end = at + tween->Span();
    }
    // upper_bound lands behind items with an equal start, so ties keep the order of adding.
    auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                [](double t, const Item& item) { return t < item.start; });
    items_.insert(pos, Item{at, std::move(tween), std::move(callback)});
    // Join uses this start: after appending steps of 1 s and 2 s, a join begins at 1 and an append
    // at 3.
    last_start_ = at;
    duration_ = std::max(duration_, end);
}

Sequence& Sequence::Append(Tween& tween) {
    if (CanAdd(&tween)) Place(duration_, tween.shared_from_this(), nullptr);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    if (CanAdd(&tween)) Place(last_start_, tween.shared_from_this(), nullptr);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween& tween) {
    if (CanAdd(&tween)) Place(std::max(0.0f, at), tween.shared_from_this(), nullptr);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (CanAdd(nullptr)) duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!CanAdd(nullptr)) return *this;
    const double s = std::max(0.0f, seconds);
    // All starts shift by the same amount, so items_ stays sorted.
    for (Item& item : items_) item.start += s;
    last_start_ += s;
    duration_ += s;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    if (CanAdd(nullptr)) Place(duration_, nullptr, std::move(callback));
    return *this;
}

Sequence& Sequence::JoinCallback(Callback callback) {
    if (CanAdd(nullptr)) Place(last_start_, nullptr, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, Callback callback) {
    if (CanAdd(nullptr)) Place(std::max(0.0f, at), nullptr, std::move(callback));
    return *this;
}

bool Sequence::Render(double position) {
    // The sequence's own ease remaps its timeline; members keep their own eases.
    double to = position;
    // The clamp keeps an overshooting ease within the timeline. A linear sequence skips this step
    // and keeps its position in double precision.
    if (!EaseIsLinear() && duration_ > 0) to = std::clamp(Eased(position) * duration_, 0.0, duration_);
    const double from = last_position_;
    last_position_ = to;

    if (to >= from) {
        for (Item& item : items_) {
            if (item.start > to) break;
            if (item.tween) {
                Tween& t = *item.tween;
                const double end = item.start + t.Span();
                // Skip members already shown at their end.
                if (end < from || (end == from && t.time_ >= t.Span())) continue;
                // A member whose target is gone fails the whole render, and Advance then kills the
                // entire sequence.
                if (!t.GotoTime(to - item.start)) return false;
            } else if (item.start > from) {
                Fire(item.callback);
            }
            if (Dead()) return true;
        }
    } else {
        // Later members are taken back first, so where two wrote the same value the earlier one
        // has the last word.
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            Item& item = *it;
            if (item.start > from) continue;
            if (item.tween) {
                Tween& t = *item.tween;
                if (item.start + t.Span() < to) continue;
                // A member that has not started has written nothing to take back.
                if (!t.started_) continue;
                if (!t.GotoTime(std::max(0.0, to - item.start))) return false;
            } else if (item.start > to) {
                Fire(item.callback);
            }
            if (Dead()) return true;
        }
    }
    return true;
}

void Sequence::Rewind() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween) it->tween->RewindToStart();
    }
    last_position_ = -1;
}

void Sequence::KillMembers() {
    for (Item& item : items_) {
        // Kill would ignore a tween with a parent, so members are marked directly.
        if (item.tween) item.tween->MarkKilled();
    }
}

}  // namespace mx
