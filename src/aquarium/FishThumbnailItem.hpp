#pragma once
// The collection book's card of one fish: which fish it shows and its "collect_icon",
// shown while the player keeps copies of the fish in the collection (owned and not
// swimming). The fish's record is looked up at each refresh, so a card never holds a
// record the saved lists may have moved.

#include "aquarium/FishConfig.hpp"
#include "engine/Component.hpp"
#include "engine/Weak.hpp"

class FishData;
namespace mx {
class Node;
}

class FishThumbnailItem : public mx::Component {
public:
    FishConfig fish_config;
    mx::Weak<mx::Node> collect_icon;

    // The card's fish and its icon (the child "collect_icon", found now).
    void SetFish(const FishConfig& config);
    // A special fish's shared record (none when the player never had one), else the fish's
    // record in the current aquarium (made with zero counts when missing).
    FishData* fish_data() const;
    // The icon shown when the record exists and keeps a copy in the collection.
    void UpdateCollectStatus();
};
