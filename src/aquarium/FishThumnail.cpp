#include "aquarium/FishThumnail.hpp"

#include "events/Placeholder.hpp"

void FishThumnail::SetStatus(bool unlock) {
    unlock_ = unlock;
    Placeholder::WarnOnce("FishThumnail::SetStatus");
}
