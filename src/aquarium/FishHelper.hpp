#pragma once
// Fish pictures for screens: a fish's template, from its own bundle, placed under a
// parent. Filled in with the fish art; until then nothing is placed.

#include <functional>
#include <string>

#include "engine/Routine.hpp"

namespace mx {
class Component;
class Node;
}  // namespace mx

class FishHelper {
public:
    // After one frame, waits for "fish_" + id + ".assetbundle", then places a copy of
    // id + ".prefab" under parent and calls back with it; nothing when it is not found.
    static mx::Routine CreateFishAsync(mx::Component* host, std::string string_fish, mx::Node* parent,
                                       std::function<void(mx::Node*)> callback);
};
