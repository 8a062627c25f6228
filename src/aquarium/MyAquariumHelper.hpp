#pragma once
// The aquarium catalogue and its queries: aquariums, collection rewards, fish and fish
// texts read once at start-up, depth bands per loaded aquarium, and the count-level
// operations on the saved aquarium records. A static class; main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquarium/AquariumCollectionConfig.hpp"
#include "aquarium/AquariumConfig.hpp"
#include "aquarium/AquariumDepthConfig.hpp"
#include "aquarium/DecorationConfig.hpp"
#include "aquarium/FishConfig.hpp"
#include "aquarium/FishDescribeConfig.hpp"
#include "engine/Routine.hpp"

class AquariumData;
class FishData;
class HomeScene;
namespace mx {
class Node;
}

class MyAquariumHelper {
public:
    // --- catalogue (filled by StartInitialized, read-only afterwards) ---
    static inline std::optional<std::vector<FishDescribeConfig>> marivexes_describe;  // unset: no texts
    static inline std::vector<AquariumConfig> aquarium_configs;
    static inline std::map<std::string, AquariumCollectionConfig, std::less<>> aquarium_collection_config;
    static inline std::vector<FishConfig> marivexes;
    static inline std::vector<AquariumDepthConfig> aquarium_depth_configs;
    // The aquarium shown now; chosen by LoadAquarium.
    static inline std::string play_string_aquarium;

    // Reads the fish texts, the aquarium table (seeding the level-reward track with the
    // first aquarium), the collection table and the fish table, in that order.
    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();

    // Parsers of the tables' texts; each replaces what it fills.
    static std::optional<std::vector<FishDescribeConfig>> ParseFishDescribes(std::string_view json);
    static std::vector<AquariumConfig> ParseAquariumConfigs(std::string_view text);
    static std::map<std::string, AquariumCollectionConfig, std::less<>> ParseCollectionConfigs(
        std::string_view text);
    static std::vector<FishConfig> ParseFishConfigs(std::string_view text);
    static std::vector<AquariumDepthConfig> ParseDepthConfigs(std::string_view text);

    // --- catalogue lookups ---
    static const std::vector<AquariumConfig>& GetAquariumConfigs() { return aquarium_configs; }
    static const AquariumConfig* GetAquariumConfig();
    static const AquariumConfig* GetAquariumConfig(std::string_view string_aquarium);
    static const FishConfig* GetFishConfig(std::string_view string_fish);
    static std::vector<FishConfig> GetFishConfigInAquarium();
    static std::vector<FishConfig> GetFishConfigInAquarium(std::string_view string_aquarium);
    static std::vector<FishConfig> GetUniqueFishes();
    static const std::optional<std::vector<FishDescribeConfig>>& GetFishDescribes() {
        return marivexes_describe;
    }
    // The first text record of the fish, or none.
    static const FishDescribeConfig* GetFishDescribeConfig(std::string_view string_fish);
    static const AquariumCollectionConfig* GetAquariumCollectionConfig();
    static const AquariumCollectionConfig* GetAquariumCollectionConfig(std::string_view string_aquarium);

    // --- saved records (GameData.aquarium_datas, GameData.unique_fishes) ---
    static AquariumData& GetAquariumData();
    static AquariumData& GetAquariumData(std::string_view string_aquarium);
    static std::vector<std::string> GetFishes();
    static std::vector<std::string> GetFishesInAquarium(std::string_view string_aquarium);
    static FishData* GetUniqueFishData(std::string_view string_fish);
    static bool IsAquariumSpare();
    static bool IsAquariumSpare(std::string_view string_aquarium);
    static bool PutFish(std::string_view string_fish);
    static bool PutFish(std::string_view string_fish, std::string_view string_aquarium);
    static void CollectFish(std::string_view string_fish);
    static void CollectFish(std::string_view string_fish, std::string_view string_aquarium);
    // 0-based position of the first reached, unclaimed collection reward of the current
    // aquarium; -1 when none.
    static int CollectionRewardAble();
    // Distinct owned normal fish plus the aquarium's decorations the player level unlocks.
    static int GetCollectCountExcEpic(const AquariumData& data);

    // --- the live aquarium and its presentation (filled in with the aquarium screens) ---
    // Chooses the saved aquarium, else the first, and calls back with its id.
    static void LoadAquarium(const std::function<void(const std::string&)>& callback);
    static void StartPlay();
    static void StartHome();
    // The default layer to the hub, started on the current aquarium; the queue and input
    // held for 0.1 s, then callback with the hub (null when its template is missing).
    static void NavigationHomeScene(const std::function<void(HomeScene*)>& callback);
    static void UpdateParticleVisable(bool visable);
    static void UpdateVisable(bool visable);
    static void UpdateRaycaster(bool raycaster);
    static void UnlockAquarium(const AquariumConfig& aquarium_config);
    static void UnlockDecoration(const DecorationConfig& decoration_config, mx::Node* box_transform);
    // Each fish of the list in order (an id may repeat): AppendFish.
    static void BuyFishes(const std::vector<std::string>& string_fishes);
    static void BuyFish(std::string_view string_fish);
    // One more copy: a special fish's shared count, the current aquarium's record, and a
    // place in its tank when there is room (then its swim-in is queued).
    static void AppendFish(std::string_view string_fish);
    static void AppendViewFish(std::string_view string_fish);
    // A routine for a screen to run: the aquarium's small thumbnail into the image.
    static mx::Routine UpdateAquariumThumbnailSmall(std::string string_aquarium, mx::Node* image);

    // Empties the catalogue and the current choice (tests standing for a new run).
    static void ResetForTests();
};
