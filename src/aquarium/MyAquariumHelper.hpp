#pragma once
// The aquarium catalogue and its queries: aquariums, collection rewards, fish and fish
// texts read once at start-up, depth bands per loaded aquarium, and the count-level
// operations on the saved aquarium records. A static class; main thread only.

#include <functional>
#include <map>
#include <optional>
#include <set>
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
#include "engine/Weak.hpp"

class AquariumData;
class BehaviourScript;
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

    // --- the live aquarium ---
    static constexpr std::string_view kHostName = "Start Aquarium";
    // Host of every timed routine of the live aquarium (swim-ins, flights, decorations);
    // an aquarium load stops them all at once. Made once per run.
    static inline mx::Weak<BehaviourScript> behaviour_script;
    // Ids of placed copies whose swim-in waits in the hub's queue, one entry a copy.
    static inline std::vector<std::string> view_fishes;
    // The live aquarium's root ("aquarium_background") and its own background inside
    // "main_canvas", which holds the fish and the decoration slots. Filled by the load.
    static inline mx::Weak<mx::Node> aquarium_background;
    static inline mx::Weak<mx::Node> play_aquarium_background;

    // Reads the fish texts, the aquarium table (seeding the level-reward track with the
    // first aquarium), the collection table and the fish table, in that order.
    static void LoadTables();
    // The start-up step: the tables above, then the routine host when there is none yet,
    // then one frame.
    static mx::Routine StartInitialized();
    // The routine host, made when missing (a persistent object named kHostName).
    static BehaviourScript* Host();

    // Parsers of the tables' texts; each replaces what it fills.
    static std::optional<std::vector<FishDescribeConfig>> ParseFishDescribes(std::string_view json);
    static std::vector<AquariumConfig> ParseAquariumConfigs(std::string_view text);
    static std::map<std::string, AquariumCollectionConfig, std::less<>> ParseCollectionConfigs(
        std::string_view text);
    // A repeated fish id keeps its first row; a speed of 0 or less reads 1. With the
    // aquariums given (not empty), a row naming none of them is warned and kept.
    static std::vector<FishConfig> ParseFishConfigs(std::string_view text,
                                                    const std::vector<AquariumConfig>* aquariums = nullptr);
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
    // Distinct owned normal fish of the record's own aquarium (as the catalogue places
    // them); ids the catalogue lacks are warned once a run and not counted.
    static int GetUnlockFishCountExcEpic(const AquariumData& data);
    // The above plus the aquarium's decorations the player level unlocks.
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
    // The level-up's reward box flies into the decoration's slot (its aquarium shown now:
    // the decoration pops in there) or into the hub's collection-book button with a tip.
    // Takes the box over and destroys it; a null box leaves only the placement or the tip.
    static void UnlockDecoration(const DecorationConfig& decoration_config, mx::Node* box_transform);

    // --- receiving fish ---
    static constexpr std::string_view kFullTip = "message_fish_full.prefab";
    static constexpr float kViewFishDelay = 0.2f;  // the queue's pause after each swim-in or flight
    static constexpr float kBoxFlightSeconds = 2;
    static constexpr double kBundleWaitSeconds = 10;  // real seconds a flight waits for its art
    // Each fish of the list in order (an id may repeat), then one save at the frame's end.
    static void BuyFishes(const std::vector<std::string>& string_fishes);
    static void BuyFish(std::string_view string_fish);
    // One more copy: a special fish's shared count and the current aquarium's record; a
    // normal fish its own aquarium's record. Placed in that tank while it has room (its
    // swim-in queued when that tank is shown now); the current tank found full the first
    // time sends the copy flying into the collection book. An unknown id is skipped.
    static void AppendFish(std::string_view string_fish);
    // Queues the swim-in of a placed copy on the hub's queue.
    static void AppendViewFish(std::string_view string_fish);
    // Queues the flight of a copy kept in the collection into the collection-book button.
    static void AppendBoxFish(std::string_view string_fish);
    static void FishInBox(std::string_view string_fish);
    // The flight: the fish from above the hub to its collection-book button in 2 s, then
    // the button's shake, "fish_fly_to_box" and the full-tank tip.
    static mx::Routine BuyInstantiateBoxFish(std::string string_fish);
    // A just-placed copy swims into the live aquarium (filled in with the live aquarium).
    static void ViewFish(std::string_view string_fish);
    // One swimming copy of the fish leaves the live aquarium (filled in with it).
    static void RealseViewFish(std::string_view string_fish);
    // A routine for a screen to run: the aquarium's small thumbnail into the image.
    static mx::Routine UpdateAquariumThumbnailSmall(std::string string_aquarium, mx::Node* image);

    // Empties the catalogue, the current choice and the live aquarium's handles (tests
    // standing for a new run).
    static void ResetForTests();

private:
    static inline std::set<std::string, std::less<>> warned_unknown_fishes_;  // once a run each
};
