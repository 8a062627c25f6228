#pragma once
// The capsule machine: its table (unlock, capsules per stock, refresh period, style
// weights), read once at start-up; the stock of capsules each aquarium keeps (fish ids,
// index 0 the capsule of an aquarium's first play), drawn by style weight and corrected by
// two counters, one that brings a rare (style 3) fish after three refreshes without one and
// one that brings a fish not owned yet; the refresh grid that draws every stock again each
// `refresh_time` hours, counted from the first day's midnight; and the two-step first-time
// tutorial (the hub's button, then the machine's start button). Stocks live in the
// aquarium records and are reached by aquarium id at each use, since the record list may
// grow under a held reference. Static; main thread.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "events/rewards/GashaponConfig.hpp"
#include "events/rewards/GashaponData.hpp"

class AquariumData;
class FishConfig;

class GashaponHelper {
public:
    static inline GashaponConfig Config;
    // GameData.gashapon_data, looked up at each use (the record may be replaced under a held one).
    static GashaponData* Data();

    static constexpr std::string_view kAssetBundle = "gashapon.assetbundle";
    static constexpr std::string_view kScene = "gashapon_scene";
    // A fill stops after this many draws per capsule, whatever it reached.
    static constexpr int kDrawsPerCapsule = 64;
    // Seconds the second tutorial step looks for the open machine.
    static constexpr double kTutorialWaitSeconds = 10;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a capsule table.
    static GashaponConfig ParseConfig(std::string_view text);

    // Wins reach Config.play_level of a table that was read.
    static bool PlayGashaponAble();
    static bool PlayGashaponAble(int wins);

    // The record on first use, the refresh grid, and an empty current stock drawn again.
    static void UpdateGashapon();
    // Draws the aquarium's stock afresh (its record's gashapon_fishes, in place).
    static void Refresh(std::string_view string_aquarium);
    // One weighted draw from the candidates, its id appended to the stock unless held.
    static const FishConfig* GetFishesConfig(const std::vector<FishConfig>& candidates,
                                             std::vector<std::string>& stock);
    static const FishConfig* RandomFish(const std::vector<FishConfig>& candidates);
    // The weight of a style; 0 for a style the table does not weigh.
    static int StyleWeight(int fish_style);

    // The hub's intro step: true when it queued the tutorial on the hub's button.
    static bool OpenGashapon();
    // The second tutorial step, on the open machine's start button.
    static void GashaponTutorial();

    static void ResetForTests();

private:
    // Draws from `from` until the stock holds Config.num ids, no weighted candidate is left
    // outside it, or the draws run out (warned).
    static void Fill(const std::vector<FishConfig>& from, std::vector<std::string>& stock);
    static bool AnyOutside(const std::vector<FishConfig>& from, const std::vector<std::string>& stock);
    static void FindMachine(double waited);
};
