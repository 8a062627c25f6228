#pragma once
// The aquarium decorations: the decoration table and its text document, read once at
// start-up, and the unlock rule (a decoration is unlocked while the player's shown level
// reaches its unlock level; nothing is saved); their placement in the slots of the loaded
// aquarium's background, their pictures for screens and the release of their bundles
// ("decoration_" + identifier + ".assetbundle"). A static class; main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquarium/DecorationConfig.hpp"
#include "aquarium/DecorationDescribeConfig.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class AquariumConfig;
namespace mx {
class Component;
class Node;
}

class MyDecorationsHelper {
public:
    static inline std::vector<DecorationConfig> decoration_configs;
    static inline std::optional<std::vector<DecorationDescribeConfig>> solitaire_decorations_describe;
    // The loaded aquarium's background, whose slots receive the decorations.
    static inline mx::Weak<mx::Node> play_aquarium_background;

    static constexpr std::string_view kLayer = "aquarium_layer";
    static constexpr double kBundleWaitSeconds = 10;  // real seconds a placement or picture waits

    // Reads both tables and appends every decoration to the level-reward track (which the
    // aquarium initialiser has started).
    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    static std::optional<std::vector<DecorationDescribeConfig>> ParseDescribes(std::string_view json);
    // A repeated identifier keeps its first row. With the aquariums given (not empty), a
    // row naming none of them is warned and kept.
    static std::vector<DecorationConfig> ParseDecorationConfigs(std::string_view text,
                                                                const std::vector<AquariumConfig>* aquariums = nullptr);
    static std::string AssetBundleName(std::string_view identifier);
    // The background's child that receives the decoration.
    static std::string SlotName(std::string_view identifier);

    static const DecorationConfig* GetDecorationConfig(std::string_view identifier);
    static std::vector<DecorationConfig> GetDecorationConfigInAquarium(std::string_view string_aquarium);
    static const DecorationDescribeConfig* GetDecorationDescribeConfig(std::string_view identifier);
    // False for none; else player_level + 1 >= unlock_level.
    static bool IsDecorationUnlock(const DecorationConfig* config);
    static int GetDecorationCollectedCount(std::string_view string_aquarium);

    // Keeps the background and places, on host, every decoration of the aquarium that the
    // player level unlocks, in table order (the aquarium load calls it).
    static void StartByDecorations(mx::Component* host, mx::Node* aquarium_background,
                                   std::string_view string_aquarium);
    // Waits for the decoration's bundle and puts its template into its slot of the kept
    // background, on the aquarium's layer; play_anim pops it in (0, then 1.1, then 1). A
    // slot that holds it already, or is missing, is skipped.
    static mx::Routine InstantiateDecoration(DecorationConfig config, bool play_anim);
    // Waits for the decoration's bundle, puts its picture (the "_thumbnail" template, else
    // the full one) under parent as the first child at pos and calls back with it; nothing
    // is called back when parent went meanwhile or the bundle has neither template.
    static mx::Routine CreateDecorationThumbnail(std::string identifier, mx::Node* parent,
                                                 std::function<void(mx::Node*)> callback, mx::Vec3 pos);
    // Unloads every decoration bundle with what was loaded from it.
    static void DestoryAssetBundles();
    // The same for the decorations of the saved aquarium that are still locked (the
    // collection book showed them).
    static void DestoryAssetbundlesWithDecoration();

    static void ResetForTests();
};
