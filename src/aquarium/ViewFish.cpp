#include "aquarium/ViewFish.hpp"

#include "events/Placeholder.hpp"

void ViewFish::Start() {
    Placeholder::WarnOnce("ViewFish");
}
