/*
 * Runs the opening of a deal as one routine on the board, with one path for a fresh deal and one
 * for a snapshot. The fresh path hides the cards, flies them in and only then has the core start
 * play, so the piles read at the beginning are still the dealt ones. Both paths meet in the same
 * closing steps, which open the board to the player and then announce it.
 */
#include "board/view/BoardDealAnimation.hpp"

#include <algorithm>
#include <vector>

#include "board/view/NormalPoker.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MyAudioHelper.hpp"
#include "screens/PlayScene.hpp"

using Cause = BoardEffectPlayer::Cause;

void BoardDealAnimation::Shown() {
    // A finish that began meanwhile (fast mode on a deal dealt all face up) stays.
    if (board_.progress_ == SolitaireBoard::Progress::Dealing)
        board_.progress_ = SolitaireBoard::Progress::Playing;
}

mx::Routine BoardDealAnimation::StartBoardRunning() {
    SolitaireBoard& b = board_;
    if (!b.solitaire_start.reverse_clone_data) {
        if (b.play_scene) deal_blocker_ = b.play_scene->AppendGraphicRaycaster();
        co_await DealPokers();
        Shown();
        if (b.play_scene) b.play_scene->DeleteGraphicRaycaster(deal_blocker_);
    } else {
        for (NormalPoker* p : b.pokers_)
            if (p) p->StartAlpha(1);
        co_await mx::WaitSeconds(0.1);
        Shown();
        // DealPokers makes this call itself for a fresh deal, so play is started once on either
        // path.
        if (b.game_) b.Play(b.game_->StartPlaying(), Cause::Auto);
    }
    b.LevelCompletedByAllPokerOpen();
    b.IdleHint();
    co_await mx::WaitSeconds(0.5);
    b.start_play_event.Invoke(b.solitaire_start.reverse_clone_data);
    b.replay_system.StartSystem(&b);
    if (b.play_scene) b.play_scene->ClearGraphicRaycasters();
}

mx::Routine BoardDealAnimation::DealPokers() {
    SolitaireBoard& b = board_;
    if (!b.game_) co_return;
    // Row by row over the tableau, then the stock bottom first.
    std::vector<NormalPoker*> order;
    const board::Piles& piles = b.game_->piles();
    std::size_t rows = 0;
    for (int i = 0; i < board::kTableauCount; ++i) rows = std::max(rows, piles[board::Tableau(i)].Size());
    // With piles of 1, 2 and 3 cards, rows is 3: row 0 gives three cards, row 1 two and row 2 one.
    // The size test skips piles too short for the row.
    for (std::size_t k = 0; k < rows; ++k)
        for (int i = 0; i < board::kTableauCount; ++i)
            if (k < piles[board::Tableau(i)].Size()) order.push_back(b.pokers_[piles[board::Tableau(i)][k]]);
    for (board::CardId c : piles[board::kStock]) order.push_back(b.pokers_[c]);
    // A card without a view is dropped here, so the loops below need no null test.
    std::erase(order, nullptr);

    co_await mx::EndOfFrame{};
    // Centred, a little below the screen's bottom edge, whatever the camera shows.
    const mx::Vec3 below = mx::UiSystem::ScreenToWorld(
        b.node(), {mx::App::kReferenceWidth * 0.5f, -kDealBelowScreen * mx::App::kReferenceHeight});
    // Cards wait transparent at the common start point, since MoveTo flies each one from wherever
    // it stands.
    for (NormalPoker* p : order) {
        p->node()->SetWorldPosition(below);
        p->StartAlpha(0);
    }
    co_await mx::WaitSeconds(0.01);
    MyAudioHelper::PlayLoop("send_card", -1);
    b.PlaySound("send_card");
    // With 52 views the first 37 fly and the last 15 appear in place. With 37 or fewer all fly and
    // the second loop has nothing to do.
    const std::size_t flown = std::min<std::size_t>(kFlownCards, order.size());
    for (std::size_t i = 0; i < flown; ++i) {
        NormalPoker* p = order[i];
        p->MoveTo(p->start_local_position, PokerMotion::Straight, NormalPoker::kMoveDuration);
        mx::BindTween<float>(
            p, [](NormalPoker& n) { return n.Alpha(); }, [](NormalPoker& n, float a) { n.StartAlpha(a); },
            1.f, 0.1f);
        p->node()->scale = {0.4f, 0.4f, 1};
        mx::DOScale(p->node(), 1.f, 0.1f);
        // Fade and growth take 0.1 s but the next card leaves after 0.05 s, so neighbours overlap.
        // 37 cards take about 1.85 s to send off.
        co_await mx::WaitSeconds(0.05);
    }
    MyAudioHelper::StopSound("send_card");
    co_await mx::WaitSeconds(0.25);
    for (std::size_t i = flown; i < order.size(); ++i) {
        order[i]->StartAlpha(1);
        order[i]->node()->position = order[i]->start_local_position;
    }
    // The core turns the tops; each turn is shown 0.025 s after the last.
    board::Effects fx = b.game_->StartPlaying();
    // Turns are shown here one at a time; the other effects are kept back and played together once
    // the last top has turned.
    for (const board::Effect& e : fx) {
        if (e.kind != board::EffectKind::Turned) continue;
        if (NormalPoker* p = b.pokers_[e.card]) p->SetFace(e.value != 0, true);
        co_await mx::WaitSeconds(0.025);
    }
    board::Effects rest;
    for (const board::Effect& e : fx)
        if (e.kind != board::EffectKind::Turned) rest.Add(e);
    b.Play(rest, Cause::Auto);
    b.RefreshRemainPoker();
}
