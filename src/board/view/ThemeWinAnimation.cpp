/*
 * Lifts and enlarges the cards one after another, holds them, then fades them out in the same
 * order; weak handles are checked again in each pass because a card may be gone after a wait.
 */
#include "board/view/ThemeWinAnimation.hpp"

#include "board/view/NormalPoker.hpp"
#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"

mx::Routine ThemeWinAnimation::LevelCompletedAnimationRunning(SolitaireBoard* /*board*/,
                                                              std::vector<mx::Weak<NormalPoker>> cards) {
    for (const auto& w : cards) {
        if (NormalPoker* p = w.Get()) {
            p->KillTweens();
            mx::Node* n = p->node();
            mx::DOLocalMoveY(n, n->position.y + kRise, kRiseSeconds);
            mx::DOScale(n, kScale, kRiseSeconds);
        }
        co_await mx::WaitSeconds(kLaunchGap);
    }
    co_await mx::WaitSeconds(kHoldSeconds);
    for (const auto& w : cards) {
        if (NormalPoker* p = w.Get())
            mx::BindTween<float>(
                p, [](NormalPoker& c) { return c.Alpha(); }, [](NormalPoker& c, float a) { c.StartAlpha(a); },
                0.f, kFadeSeconds);
        co_await mx::WaitSeconds(kFadeGap);
    }
    // The last fade has only had kFadeGap so far; this wait lets it finish before the routine
    // ends.
    co_await mx::WaitSeconds(kFadeSeconds);
}
