#pragma once
// The endless treasure screen: five reward rows joined by four rope lines, a bar of collect
// points with the round's fish on it, the round's countdown, and the coin and shell
// counters the rewards fly into. The current row carries the claim button (after a video
// where the item asks for one; a second tap waits for the first answer); claimed rows are
// grey, later rows locked, a row in cool-down counts down on its grey button. A claim is
// credited and saved in its frame (EndlessTreasureHelper::Claim); the flight, the counters,
// the bar and the fish's popup follow. After the fifth row of a page the rows slide up and
// out and come back with the next five.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "events/rewards/EndlessTreasureConfig.hpp"
#include "framework/BaseScene.hpp"

class EndlessTreasureItem;
namespace mx {
class Node;
}

class EndlessTreasureScene : public BaseScene {
public:
    static constexpr std::string_view kRoot = "main_canvas/root";
    static constexpr std::string_view kContent = "main_canvas/root/background/endless_content";
    static constexpr std::string_view kBar = "main_canvas/root/background/progress_bg";
    static constexpr double kFishWaitSeconds = 10;

    EndlessTreasureConfig endless_treasure_config;
    std::vector<mx::Weak<EndlessTreasureItem>> endless_item_list;
    std::vector<mx::Weak<mx::Node>> line_list;
    std::vector<EndlessTreasureItemConfig> loop_endless_treasures;
    std::string raycast;

    void StartEndlessTreasureScene(const EndlessTreasureConfig& config, std::function<void()> close_action);
    void ResetLineState();
    void AppendRaycast();
    void ReleaseRaycast();
    void RefreshItem();
    void AppendBoosters(int type, int amount, mx::Vec3 start_position, std::function<void()> end_action);
    void UpdateProgress(bool give_fish);

    // A tap on the open row's claim button: the video where asked, then the claim.
    void Claim(EndlessTreasureItem* row);
    bool Claiming() const { return !raycast.empty() || asking_video_; }

private:
    void FillPage();
    mx::Routine BuildRunning();
    mx::Routine ClaimRunning(mx::Weak<EndlessTreasureItem> row, EndlessTreasureItemConfig item, bool fish);
    mx::Routine RefreshItemRunning();
    mx::Routine LineRunning(mx::Node* line);
    mx::Routine FlyRunning(int type, int amount, mx::Vec3 start_position, std::function<void()> end_action);
    mx::Routine ShowFishRunning(std::string string_fish);
    void GiveFish();

    std::function<void()> close_action_;
    bool closing_ = false;
    bool asking_video_ = false;
};
