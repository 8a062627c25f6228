#pragma once
// The rewards-received popup ("booster_get_scene"): booster lines as items with an
// x-count, fish as models with a coloured glow, their name and a "new" banner. Nothing is
// paid before OK. The standard form keeps its own copy of the lines and fish and adds them
// to the record's pending rewards (GameData.reset_boosters, reset_fishes) when it opens,
// saved that frame; OK pays once, gives the fish and takes exactly its own lines out of
// the pending ones again, so two popups open at once each pay their own, and a popup left
// open by a killed process comes back at the next start. The lucky-card form pays no
// boosters (the lucky card did) and keeps nothing pending. Only lines of 1 or more count.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/BoosterConfig.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Node;
}

class BoosterGetScene : public BaseScene {
public:
    static constexpr std::string_view kTemplate = "booster_get_scene";
    static constexpr std::string_view kGlow = "bjtylz.prefab";
    // Longest wait for a fish's bundle, real seconds; then the fish shows without its model.
    static constexpr double kFishWaitSeconds = 10;

    // adopt_pending: the lines are pending already (the re-offer at start-up) and are not
    // added again.
    void StartBoosters(std::vector<BoosterConfig> booster_configs, std::vector<std::string> string_fishes,
                       std::function<void()> callback, bool adopt_pending = false);
    void LuckyCardGetBoosters(std::vector<BoosterConfig> booster_configs,
                              std::vector<std::string> string_fishes, std::function<void()> callback);

    mx::Routine InstantiateFish(mx::Node* reward_background_transform, std::string string_fish);
    bool CustomizeOpenEffect(std::function<void()> done, float duration) override;

    // The lines of 1 or more, in order; the others are logged and left out.
    static std::vector<BoosterConfig> PayableLines(const std::vector<BoosterConfig>& lines);
    // Adds the lines and fish to the record's pending rewards, or takes one occurrence of
    // each out again; both ask for the end-of-frame save.
    static void AddPending(const std::vector<BoosterConfig>& lines, const std::vector<std::string>& fishes);
    static void RemovePending(const std::vector<BoosterConfig>& lines,
                              const std::vector<std::string>& fishes);

    // The turning glow behind an item, as its first child, where its picture is.
    static void AddGlow(mx::Node* item, std::string_view icon_name);

    bool Confirmed() const { return confirmed_; }
    const std::vector<BoosterConfig>& Lines() const { return lines_; }

private:
    void ShowItems(bool hide_lights);
    void Confirm();
    void LuckyCardConfirm();
    mx::Routine CustomizeOpenEffectRunning(std::function<void()> callback);
    void ShowGlow(std::string_view group, std::string_view effect, bool epic);

    std::vector<BoosterConfig> lines_;
    std::vector<std::string> fishes_;
    std::function<void()> callback_;
    mx::Weak<mx::Node> _current_state;
    bool confirmed_ = false;
};
