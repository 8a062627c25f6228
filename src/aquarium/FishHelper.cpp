/*
 * Loads a fish's bundle and places its prefab under a node of the caller. Each routine awaits the
 * one below it: the thumbnail variant wraps the caller's callback and goes through CreateFish,
 * which awaits LoadFishAsset. Download and prefab lookup take the bundle name from the same
 * function, so they agree.
 */
#include "aquarium/FishHelper.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "aquarium/FishThumnail.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Weak.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"

std::string FishHelper::GetFishAssetBudleName(std::string_view string_fish) {
    return "fish_" + std::string(string_fish) + ".assetbundle";
}

mx::Routine FishHelper::LoadFishAsset(std::string string_fish) {
    co_await mx::NextFrame();
    auto there = std::make_shared<bool>(false);
    // Made before the wait: temporaries inside a co_await expression are unsafe here (GCC 12).
    mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(GetFishAssetBudleName(string_fish),
                                                                 kBundleWaitSeconds, there);
    co_await load;
}

mx::Routine FishHelper::CreateFish(std::string string_fish, mx::Node* parent, mx::Vec3 local_position,
                                   std::function<void(mx::Node*)> callback) {
    // The load can take seconds, and the parent may be destroyed meanwhile; a raw pointer would
    // then dangle, so it is looked up again after the wait.
    mx::Weak<mx::Node> holder(parent);
    {
        mx::Routine load = LoadFishAsset(string_fish);
        co_await load;
    }
    mx::Node* at = holder.Get();
    if (!at) co_return;
    const std::string bundle = GetFishAssetBudleName(string_fish);
    auto model =
        LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, string_fish + ".prefab");
    // LoadFishAsset reports no result, so a download that failed or ran out of time shows up here
    // as a null template.
    if (!model) {
        mx::log::Warningf("[Aquarium] {} holds no {}.prefab; no picture of the fish", bundle, string_fish);
        co_return;
    }
    mx::Node* fish = model->Instantiate(at);
    fish->position = local_position;
    fish->rotation_z = 0;
    if (callback) callback(fish);
}

mx::Routine FishHelper::CreateFishAsync(mx::Component* /*host*/, std::string string_fish, mx::Node* parent,
                                        std::function<void(mx::Node*)> callback) {
    mx::Routine create = CreateFish(std::move(string_fish), parent, {}, std::move(callback));
    co_await create;
}

mx::Routine FishHelper::CreateFishThumbnailAsync(mx::Component* /*host*/, std::string string_fish,
                                                 mx::Node* parent, std::function<void(mx::Node*)> callback) {
    // Copied before string_fish is moved into the call; the lambda needs the id as well.
    const std::string id = string_fish;
    mx::Routine create = CreateFish(std::move(string_fish), parent, {}, [id, callback](mx::Node* fish) {
        // The component is set up first, so the caller's callback already finds a complete
        // FishThumnail.
        fish->AddComponent<FishThumnail>()->SetFish(id);
        if (callback) callback(fish);
    });
    co_await create;
}
