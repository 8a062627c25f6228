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
#include "aquarium/DepthFishConfig.hpp"
#include "aquarium/DecorationConfig.hpp"
#include "aquarium/FishConfig.hpp"
#include "aquarium/FishDescribeConfig.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class AquariumData;
class BaseScene;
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

    // --- the live aquarium (loading, switches, the spawn queue) ---
    static constexpr std::string_view kLayer = "aquarium_layer";
    static constexpr std::string_view kRootTemplate = "aquarium_background";
    static constexpr std::string_view kBackgroundTemplate = "background.prefab";
    static constexpr std::string_view kUnderWater = "under_water.prefab";
    static constexpr std::string_view kSunRays = "sun_rays.prefab";
    static constexpr std::string_view kTransitionScene = "transition_scene";
    static constexpr double kAquariumWaitSeconds = 10;  // real seconds a load waits for its bundle
    static constexpr double kSpawnInterval = 1.4;       // seconds between the fish of one pass
    static constexpr int kFishCap = 10;                 // swimming fish at most (5 on a low tier)
    static constexpr int kLowTierFishCap = 5;

    // The aquarium that was current before the latest switch (the saved choice, before any
    // fallback).
    static inline std::string last_string_aquarium;
    // One entry per copy swimming or reserved by a pass of the spawn queue; a new list at
    // each load.
    static inline std::vector<DepthFishConfigPtr> view_depth_fishes;

    // Chooses the saved aquarium (falling back to the first when it is unknown, not on the
    // device or too new for this version), stops every routine of the live aquarium and
    // loads it; callback with the id loaded, also when its bundle or templates are missing.
    static void LoadAquarium(const std::function<void(const std::string&)>& callback);
    // No config, or its bundle not on the device.
    static bool AssetBundleNotAvailable(const AquariumConfig* config);
    // No config, or its start_version above this application's (or not a version).
    static bool VersionNotAvailable(const AquariumConfig* config);
    static bool VersionNotAvailable(const AquariumConfig* config, std::string_view application_version);
    // Two to four dot-separated non-negative integers; none otherwise.
    static std::optional<std::vector<long long>> ParseVersion(std::string_view version);
    // The load itself, on the routine host: bundles released, the aquarium's bundle and depth
    // bands, the scene (root, background, effects by device tier, layer, decorations), the
    // hub's touches, done, and the first pass of the spawn queue.
    static mx::Routine LoadAquariumRunning(std::string string_aquarium, std::function<void()> done);
    // Another aquarium behind the transition cover, then the hub anew with the change notice.
    static void LoadAquariumWithLoading(const AquariumConfig& config);
    // The default layer to the hub, started on the current aquarium; the queue and input
    // held for 0.1 s, then callback with the hub (null when its template is missing).
    static void NavigationHomeScene(const std::function<void(HomeScene*)>& callback);
    // The aquarium canvas drawn or not, then its particles on or off.
    static void UpdateVisable(bool visable);
    // Every particle effect under the background, inactive ones included.
    static void UpdateParticleVisable(bool visable);
    // The aquarium takes touches (the hub) and one finger at a time.
    static void StartHome();
    // It takes none, and several fingers work (a deal).
    static void StartPlay();
    static void UpdateRaycaster(bool raycaster);
    // Unloads the bundles of every catalogue fish the current aquarium's record does not own.
    static void DestoryAssetBundlesWithFish();

    // Band sizes of a pass for a target: ceil(target x 0.4) first, ceil(target x 0.1) last
    // (single precision), the rest middle, before counting what swims and what is left.
    struct BandSizes {
        int first = 0, last = 0, middle = 0;
    };
    static BandSizes BandSizesFor(int target);
    // One pass of the spawn queue (on the routine host).
    static mx::Routine LoadingFishByQueueRunning();
    // One queued fish into the aquarium: its template, swimming, depth look and taps.
    static mx::Routine LoadInstantiateViewFish(DepthFishConfigPtr entry);
    // The same for a just-placed fish, which drops in.
    static mx::Routine BuyInstantiateViewFish(DepthFishConfigPtr entry);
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
    // A just-placed copy drops into the live aquarium at once (above the cap if need be).
    static void ViewFish(std::string_view string_fish);
    // One swimming copy of the fish leaves the live aquarium (a reserved copy not made yet
    // loses its reservation); no pass starts for it.
    static void RealseViewFish(std::string_view string_fish);

    // --- the unlock presentation (MyAquariumUnlock.cpp) ---
    static constexpr std::string_view kUnlockScene = "aquarium_unlock_scene.prefab";
    static constexpr std::string_view kThumbnailHolder = "aquarium_thumbnail_background";
    static constexpr std::string_view kBubble = "message_background.prefab";
    static constexpr std::string_view kAquariumButtonPath =
        "main_canvas/root/bottom_pannel/background/aquarium_button";
    static constexpr std::string_view kSecondAquarium = "aquarium_002";
    static constexpr float kUnlockCloseDelay = 1.8f;  // before the popup's label grows in
    static constexpr float kUnlockLabelSeconds = 0.25f;
    // The aquarium of the latest unlock popup; the chooser's tutorial points at it.
    static inline std::optional<AquariumConfig> current_unlock_aquarium;

    // After a 0.5 s hold of the queue: the popup with fireworks, the aquarium's picture and
    // name, closable from 2.05 s on; its close sends the picture flying into the hub's
    // aquarium button. Nothing is saved but the tutorial flag.
    static void UnlockAquarium(const AquariumConfig& aquarium_config);
    // The popup's picture, waiting for the thumbnail bundle as long as it may still come.
    static mx::Routine UpdateAquariumThumbnail(std::string string_aquarium, BaseScene* popup);
    // On the hub: the picture flies from the screen's centre into the aquarium button and
    // stays there as a bubble until the button is next pressed. Holds the queue, the hub's
    // touches and the live aquarium's touches meanwhile; a flight cut short releases them.
    // Then, for the second aquarium seen from the first, the button tutorial.
    static mx::Routine InstantiateViewAquariumThumbnail(std::string string_aquarium, HomeScene* hub);
    // The tutorial's second step, inside the chooser the player just opened: one second
    // later, the new aquarium's item.
    static void ChooseNewAquarium();

    // --- pictures, the collection gift tip and the help pages (MyAquariumPictures.cpp) ---
    static constexpr std::string_view kThumbnail = "thumbnail.png";
    static constexpr std::string_view kThumbnailSmall = "thumbnail_small.png";
    static constexpr std::string_view kBackgroundSmall = "background_small.png";
    static constexpr std::string_view kGiftTip = "message_little_label.prefab";
    static constexpr std::string_view kGiftAtlas = "fish_gift_atlas";
    static constexpr std::string_view kHelpScene = "fish_tutorial_scene.prefab";
    static constexpr float kGiftTipSeconds = 3;  // a tip nobody presses closes by itself

    // aquarium id + "_thumbnail.assetbundle".
    static std::string ThumbnailBundle(std::string_view string_aquarium);
    // Routines for the screen that shows the image to run (they end with it). Each puts one
    // picture of the aquarium's thumbnail bundle into the image, loading the bundle when it
    // is on the device. The two thumbnails hide the image until they are done and keep its
    // old sprite when the bundle has none; the background strip is set either way.
    static mx::Routine UpdateAquariumThumbnail(std::string string_aquarium, mx::Node* image);
    static mx::Routine UpdateAquariumThumbnailSmall(std::string string_aquarium, mx::Node* image);
    static mx::Routine UpdateBackgroundSmall(std::string string_aquarium, mx::Node* image);
    // Queues the hub step that shows the gift tip when a collection reward waits.
    static void AppendCollectRewardMessage();
    // The gift tip over the button for the 0-based reward position; it closes, once, at
    // the next press or after 3 s. Null (logged) without its template or a screen.
    static mx::Node* CreateGiftTips(mx::Node* button, int position);
    // The fish help: three captioned pictures popping in one after another; the close
    // button (and then the back key) works once all are in.
    static BaseScene* ViewTutorialScene();
    static mx::Routine UpdateTutorialScene(BaseScene* tutorial_scene);
    // The hub on the default layer, or null.
    static HomeScene* FindHub();

    // Empties the catalogue, the current choice and the live aquarium's handles (tests
    // standing for a new run).
    static void ResetForTests();

private:
    static inline std::set<std::string, std::less<>> warned_unknown_fishes_;  // once a run each
    // Of the live aquarium: a fish created from an entry, then its swimming.
    static mx::Routine InstantiateViewFish(DepthFishConfigPtr entry, bool join);
    static void OnFishLeft(const DepthFishConfigPtr& entry);
};
