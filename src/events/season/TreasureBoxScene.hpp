#pragma once
// The treasure box screen: the round's countdown, the stars over the tiers on a bar with a
// box for each tier reached along it (or the repeating last box), and the chest and coin
// range of the tier the player picks. It changes nothing saved but the round's renewal at
// its start; both close buttons and the back key close it once and then call back.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Weak.hpp"
#include "events/season/TreasureBoxConfig.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Node;
}

class TreasureBoxScene : public BaseScene {
public:
    static constexpr std::string_view kRoot = "main_canvas/root";
    static constexpr float kTitleColors[4][3] = {{22, 86, 154}, {153, 4, 4}, {-1, -1, -1}, {3, 119, 50}};

    // What the progress part shows for tiers `tiers`, the current index i and s stars.
    struct Progress {
        bool repeating = false;          // the last row is current: the box list hidden
        std::vector<int> labels;         // box k + 1's star mark, k = 0 .. n - 2
        std::vector<bool> lit;           // box k + 1 opened already
        int level = 0;                   // "progress_level"
        float bar = 0;                   // 0..1
        int repeating_label = 0;         // the last row's level_star
    };
    static Progress ComputeProgress(const std::vector<TreasureBoxConfig>& tiers, int i, int s);

    mx::Node* m_background = nullptr;
    mx::Node* m_progressBg = nullptr;
    mx::Node* m_boxList = nullptr;
    mx::Node* m_infinite_box = nullptr;
    mx::Node* m_rewardBg = nullptr;
    mx::Node* m_bigRewardBg = nullptr;
    mx::Node* m_boxIconRoot = nullptr;
    mx::Weak<mx::Node> m_current_box;
    mx::Weak<mx::Node> m_last_box;

    // The tier argument is not read: the screen reads the current tier itself.
    void StartTreasureBox(const TreasureBoxConfig& tier, std::function<void()> callback);
    void InitRewardBox(int index);
    void InitProgress();
    void AnimationLight();
    // Closes as its buttons do (once).
    void Close();
    int Selected() const { return selected_; }

private:
    void SelectBox(int index);

    std::function<void()> callback_;
    int selected_ = 0;
    bool closed_ = false;
};
