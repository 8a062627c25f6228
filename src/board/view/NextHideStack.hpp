#pragma once
// The stock view: cards rest face down at the pile's origin. Its own image shows
// "poker_1.png" (the recycle mark: a tap on the empty stock turns the waste over) while
// the waste holds cards and "poker_2.png" (a bare outline) when the waste is empty.

#include "board/view/DefaultStack.hpp"

namespace mx {
class Image;
}

class NextHideStack : public DefaultStack {
public:
    static constexpr std::string_view kImageWithWaste =
        "Assets/Builds/common/textures/play/scene/poker_1.png";
    static constexpr std::string_view kImageEmptyWaste =
        "Assets/Builds/common/textures/play/scene/poker_2.png";

    NextHideStack() { pile_id = board::kStock; }

    bool three_hand_mode_setting = false;
    mx::Image* background_image = nullptr;  // the pile's own image (found at start)

    // Stores the draw mode, finds the image and creates the stock's cards face down.
    bool StartStack(bool three_hand_mode, const board::Piles& piles);

    std::vector<mx::Vec3> Slots(const board::Piles& piles) const override;

    void UpdateBackground(const board::Piles& piles);
    // Rule-free arrivals (undo of a draw): each at L + i, curved to (0, 0, 0).
    void StepAppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                          std::function<void()> done = {});
    // The recycle: the waste's cards come back, tweens stopped, each turning face down
    // (animated) on its straight way to (0, 0, 0).
    void RecyclePokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                       std::function<void()> done = {});
};
