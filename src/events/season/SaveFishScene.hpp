#pragma once
// The save-the-fish screen: the round's netted fish, the won deals on a bar towards the
// target, the time left, a deal to play while the round runs and the paid extension once
// its time is up. Opened with the target reached it frees the fish: the record is
// completed and the fish given (SaveFishHelper::Complete) before anything is shown, then
// the scissors fly along their curve to the knot and the net falls. Every change to the
// record is SaveFishHelper's, in one frame; the screen only shows it, so its going early
// (the back key works throughout) never loses or repeats anything. Positions are reference
// pixels of its canvas; times seconds of game time.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "events/season/SaveFishConfig.hpp"
#include "framework/BaseScene.hpp"

class UIProgress;
namespace mx {
class Node;
class SkeletalGraphic;
}  // namespace mx

class SaveFishScene : public BaseScene {
public:
    static constexpr std::string_view kRoot = "main_canvas/root/";
    static constexpr float kBarWait = 1;
    static constexpr float kBarSeconds = 1;
    static constexpr int kPathPoints = 12;
    static constexpr double kFishWaitSeconds = 10;

    // The fish's skeletal graphic once its model is placed.
    mx::SkeletalGraphic* fish = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void StartSaveFishScene(const SaveFishConfig& save_fish_config);
    mx::Routine CreateFish(std::string string_fish, mx::Node* parent);
    mx::Routine BubbleRunning(mx::Node* bubble);

    // The scissors' path: kPathPoints points of the quadratic curve from `from` to `to`
    // whose control point is their midpoint moved `bend` to the right, t = 1/12 .. 1.
    static std::vector<mx::Vec3> ScissorPath(mx::Vec3 from, mx::Vec3 to, float bend);

    // The opening's bar run and cut are over (or were never due).
    bool Settled() const { return settled_; }

private:
    mx::Routine StartSaveFishSceneRunning();
    mx::Routine CompletionCheck();
    void ShowRunning();
    void ShowTimeUp();
    void CountdownOver();
    void Pay();
    void CloseScreen();
    void ReleaseLock();
    mx::Node* Part(std::string_view path) const;

    SaveFishConfig config_;
    std::string lock_;
    bool closing_ = false;
    bool settled_ = false;
};
