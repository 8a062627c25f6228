#pragma once
// A timeline of tweens and callbacks. Members are placed at times in seconds: Append puts
// one after everything so far (so a step after a joined group starts when the group's
// longest member ends), Join starts one with the last placed, Insert at a given time.
// The sequence owns its members; once added they move only with it. Its own ease is
// linear unless set, so the steps stay where they were placed.

#include <memory>
#include <vector>

#include "engine/tween/Tween.hpp"

namespace mx {

class Sequence final : public Tween {
public:
    Sequence();

    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(float at, Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& JoinCallback(Callback callback);
    Sequence& InsertCallback(float at, Callback callback);

protected:
    bool Render(double position) override;
    void Rewind() override;
    void KillMembers() override;

private:
    struct Item {
        double start = 0;
        std::shared_ptr<Tween> tween;  // or a callback
        Callback callback;
    };
    bool CanAdd(const Tween* tween) const;
    void Place(double at, std::shared_ptr<Tween> tween, Callback callback);

    std::vector<Item> items_;  // by start time, then order of adding
    double last_start_ = 0;
    double last_position_ = -1;  // -1 before the first render of a loop, so callbacks at 0 fire
};

}  // namespace mx
