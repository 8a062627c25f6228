#pragma once
// A fish model's look on screens: unlocked (idle animation on capable devices, else a
// still pose) or locked (still and grey). The looks come with the fish art.

#include "engine/Component.hpp"

class FishThumnail : public mx::Component {
public:
    void SetStatus(bool unlock);
    bool Unlocked() const { return unlock_; }

private:
    bool unlock_ = false;
};
