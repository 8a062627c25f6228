#pragma once
// The aquarium decorations: the decoration table and its text document, read once at
// start-up, and the unlock rule (a decoration is unlocked while the player's shown level
// reaches its unlock level; nothing is saved). A static class; main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquarium/DecorationConfig.hpp"
#include "aquarium/DecorationDescribeConfig.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"

namespace mx {
class Node;
}

class MyDecorationsHelper {
public:
    static inline std::vector<DecorationConfig> decoration_configs;
    static inline std::optional<std::vector<DecorationDescribeConfig>> solitaire_decorations_describe;

    // Reads both tables and appends every decoration to the level-reward track (which the
    // aquarium initialiser has started).
    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    static std::optional<std::vector<DecorationDescribeConfig>> ParseDescribes(std::string_view json);
    static std::vector<DecorationConfig> ParseDecorationConfigs(std::string_view text);

    static const DecorationConfig* GetDecorationConfig(std::string_view identifier);
    static std::vector<DecorationConfig> GetDecorationConfigInAquarium(std::string_view string_aquarium);
    static const DecorationDescribeConfig* GetDecorationDescribeConfig(std::string_view identifier);
    // False for none; else player_level + 1 >= unlock_level.
    static bool IsDecorationUnlock(const DecorationConfig* config);
    static int GetDecorationCollectedCount(std::string_view string_aquarium);

    // Waits for the decoration's bundle, puts its picture under parent as the first child
    // at pos and calls back with it; filled in with the decoration art (until then nothing
    // is created and nothing is called back).
    static mx::Routine CreateDecorationThumbnail(std::string identifier, mx::Node* parent,
                                                 std::function<void(mx::Node*)> callback, mx::Vec3 pos);

    static void ResetForTests();
};
