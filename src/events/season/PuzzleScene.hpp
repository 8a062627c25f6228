#pragma once
// The puzzle screen: the round's fish picture under sand covers, the pieces won since the
// last visit played in one by one, the bar towards the three milestones and the collect of
// those reached. The record changes in two frames only, both PuzzleHelper's: the commit of
// the pieces (after they have played) and the collect; leaving earlier keeps the pieces
// pending and the milestones unpaid, offered again at the next visit.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "events/season/PuzzleConfig.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "framework/BaseScene.hpp"

class PuzzleData;
namespace mx {
class Button;
class Node;
}  // namespace mx

class PuzzleScene : public BaseScene {
public:
    static constexpr std::string_view kRoot = "main_canvas/root";
    static constexpr std::string_view kClosePath = "main_canvas/root/close_button";
    static constexpr std::string_view kHelpPath = "main_canvas/root/button_help";
    static constexpr std::string_view kPlayPath = "main_canvas/root/button_play";
    static constexpr float kPieceGap = 0.36f;

    std::vector<mx::Button*> button_rewards;

    void StartPuzzle(const PuzzleConfig& puzzle_config, PuzzleData* puzzle_data, std::function<void()> callback);
    mx::Routine AppendPuzzleRunning(PuzzleConfig puzzle_config, std::function<void()> callback);
    // Closes as the close button does (once).
    void Close();
    // The puzzle screen open now (not closing), or null.
    static PuzzleScene* Open();
    // Its help button pressed half a second on (the intro tutorial's tap).
    void PressHelpSoon();
    // The pieces have played and the button offers play or collect.
    bool Ready() const { return ready_; }
    bool Collecting() const { return milestones_.Any(); }

private:
    mx::Routine PlayPiece(mx::Node* cover);
    void ShowTip(int k, int remain);
    void CollectNow(std::function<void()> callback);

    PuzzleMilestones milestones_;
    bool closed_ = false;
    bool ready_ = false;
    bool acted_ = false;  // collect or play pressed
};
