#include "aquarium/FishHelper.hpp"

#include "events/Placeholder.hpp"

mx::Routine FishHelper::CreateFishAsync(mx::Component* host, std::string string_fish, mx::Node* parent,
                                        std::function<void(mx::Node*)> callback) {
    (void)host;
    (void)string_fish;
    (void)parent;
    (void)callback;  // no picture is placed, so there is nothing to call back with
    Placeholder::WarnOnce("FishHelper::CreateFishAsync");
    co_return;
}
