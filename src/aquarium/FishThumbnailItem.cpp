/*
 * Ties a card to one fish by its config: until SetFish has found an icon, a refresh does nothing.
 */
#include "aquarium/FishThumbnailItem.hpp"

#include "aquarium/AquariumData.hpp"
#include "aquarium/FishData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Node.hpp"

void FishThumbnailItem::SetFish(const FishConfig& config) {
    fish_config = config;
    collect_icon = node()->Find("collect_icon");
}

FishData* FishThumbnailItem::fish_data() const {
    if (fish_config.isSpecial) return MyAquariumHelper::GetUniqueFishData(fish_config.string_fish);
    return &MyAquariumHelper::GetAquariumData().GetFishData(fish_config.string_fish);
}

void FishThumbnailItem::UpdateCollectStatus() {
    mx::Node* icon = collect_icon.Get();
    if (!icon) return;
    const FishData* data = fish_data();
    // Null can only come from the special-fish lookup; the other branch of fish_data returns the
    // address of a reference.
    icon->SetActive(data != nullptr && data->fish_number_collect() > 0);
}
