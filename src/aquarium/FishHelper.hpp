#pragma once
// Fish pictures for screens outside the live aquarium: a fish's template from its own
// bundle "fish_<id>.assetbundle", placed under a parent. The routines are for the caller
// to start on the host component it passes (its screen), so they end with it.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"

namespace mx {
class Component;
class Node;
}  // namespace mx

class FishHelper {
public:
    // Real seconds a picture waits for a bundle that is still downloading.
    static constexpr double kBundleWaitSeconds = 10;

    static std::string GetFishAssetBudleName(std::string_view string_fish);
    // One frame, then the fish's bundle (waiting for a download at most kBundleWaitSeconds).
    static mx::Routine LoadFishAsset(std::string string_fish);
    // LoadFishAsset, then "<id>.prefab" of that bundle under parent at the local position,
    // unturned, and callback with it. Without the template, or with the parent gone, it ends
    // without calling back (a missing template is warned).
    static mx::Routine CreateFish(std::string string_fish, mx::Node* parent, mx::Vec3 local_position,
                                  std::function<void(mx::Node*)> callback);
    // CreateFish at the parent's origin, to run on `host`.
    static mx::Routine CreateFishAsync(mx::Component* host, std::string string_fish, mx::Node* parent,
                                       std::function<void(mx::Node*)> callback);
    // The same, the picture made a FishThumnail of that fish before the callback.
    static mx::Routine CreateFishThumbnailAsync(mx::Component* host, std::string string_fish,
                                                mx::Node* parent, std::function<void(mx::Node*)> callback);
};
