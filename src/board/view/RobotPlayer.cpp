/*
 * Plays a deal with no one at the screen. Start looks for a board near its node and runs
 * StartPlay, which waits for the deal to begin and then repeats one cycle: check how the deal
 * stands, wait half a second, let StartPlayRunning make one move. The core chooses the move, but
 * it is carried out through the board's own entry points, so the board's locks and checks apply to
 * the robot as well. The counts gather in report_, which Finish hands to on_finished. The board is
 * held weakly, since it can go away during a wait.
 */
#include "board/view/RobotPlayer.hpp"

#include "board/view/AutoHintSystem.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/TemplateRegistry.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "framework/BaseScene.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/PlayScene.hpp"

namespace {

// Looks on the node itself, then below it, then above it, so the robot can sit on the board, on a
// parent of it or on one of its children.
SolitaireBoard* BoardNear(mx::Node* n) {
    if (auto* b = n->GetComponent<SolitaireBoard>()) return b;
    if (auto* b = n->GetComponentInChildren<SolitaireBoard>(true)) return b;
    return n->GetComponentInParent<SolitaireBoard>();
}

}  // namespace

void RobotPlayer::Register() {
    mx::TemplateRegistry::Register<RobotPlayer>("RobotPlayer");
}

std::string_view RobotPlayer::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Playing:
            return "playing";
        case Outcome::Won:
            return "won";
        case Outcome::Lost:
            return "lost";
        case Outcome::Capped:
            return "capped";
        case Outcome::NoStart:
            return "no start";
        case Outcome::NoBoard:
            return "no board";
    }
    return "?";
}

// With no board the report goes out before the component is destroyed, so a listener still hears
// NoBoard.
void RobotPlayer::Start() {
    SolitaireBoard* board = BoardNear(node());
    if (!board) {
        mx::log::Errorf("[Robot] {} lies on no board; the robot leaves", node()->Path());
        Finish(Outcome::NoBoard);
        mx::Destroy(this);
        return;
    }
    board_ = board;
    StartRoutine(StartPlay(board));
}

// Only the first outcome counts. finished_ is set before the callback runs, so a callback that
// leads back here cannot report twice. When the board disappears in mid-deal the routine just
// ends, without coming here.
void RobotPlayer::Finish(Outcome outcome) {
    if (finished_) return;
    finished_ = true;
    report_.outcome = outcome;
    mx::log::Infof("[Robot] {} after {} moves", OutcomeName(outcome), report_.moves);
    if (on_finished) on_finished(report_);
}

mx::Routine RobotPlayer::StartPlay(SolitaireBoard* board) {
    mx::Weak<SolitaireBoard> weak(board);
    if (board->hint_system) board->hint_system->StopHint();
    if (board->auto_hint_system) board->auto_hint_system->StopAutoHint();
    co_await mx::WaitSeconds(kStep);
    // The first wait is already counted. With steps of 0.5 s the bound of 60 s is reached after
    // 120 waits, and a deal that starts just then still plays, because the start is tested before
    // the bound.
    double waited = kStep;
    for (;;) {
        SolitaireBoard* b = weak.Get();
        if (!b) co_return;
        if (b->solitaire_start_playing()) break;
        if (waited >= kStartBound) {
            mx::log::Warningf("[Robot] no deal started within {} s; the robot gives up", kStartBound);
            Finish(Outcome::NoStart);
            co_return;
        }
        co_await mx::WaitSeconds(kStep);
        waited += kStep;
    }
    for (;;) {
        SolitaireBoard* b = weak.Get();
        if (!b || !b->game()) co_return;
        if (!b->solitaire_playing()) {
            // Play ends only with the finish; a loss leaves the deal on the board.
            Finish(Outcome::Won);
            co_return;
        }
        // A recycle that found the deal stuck ends the robot's deal: it would only go round.
        if (b->game()->loss_reported()) {
            Finish(Outcome::Lost);
            co_return;
        }
        // Only moves the board took count towards the cap; refused moves and idle polls do not.
        if (report_.moves >= kMaxMoves) {
            mx::log::Warningf("[Robot] {} moves and the deal goes on; the robot stops", kMaxMoves);
            Finish(Outcome::Capped);
            co_return;
        }
        co_await mx::WaitSeconds(kStep);
        // The deal may have ended or the board gone during the wait, so all is tested again before
        // moving. If so, no move is made and the next turn of the loop deals with it.
        if (SolitaireBoard* now = weak.Get(); now && now->solitaire_playing() && now->game() &&
                                              !now->game()->loss_reported())
            StartPlayRunning(now);
    }
}

void RobotPlayer::StartPlayRunning(SolitaireBoard* board) {
    if (!board || !board->game() || !board->Available()) return;
    // A card in the player's hand stays there: the robot moves nothing until it is let go.
    if (board->Dragging()) return;
    const board::Game& game = *board->game();
    const board::RobotMove m = game.robotMove();
    // The stock taps below return no result, so the core's move count before and after tells
    // whether one was taken.
    const int before = game.moves_system().PlayMoves();
    if (m.robot_case >= 1 && m.robot_case <= 6) {
        report_.idle = 0;
        if (board->RobotStep(m)) {
            ++report_.moves;
        } else {
            ++report_.refused;
            mx::log::Warningf("[Robot] the board refused move case {} of card {}", m.robot_case, int(m.move.card));
        }
        return;
    }
    if (m.robot_case == 7 || m.robot_case == 8) {
        report_.idle = 0;
        mx::PointerEventData e;
        const board::CardList& stock = game.piles()[board::kStock];
        // Case 7 taps the stock's card stock[0]. Case 8, or case 7 with an empty stock, taps the
        // pile itself with no card.
        if (m.robot_case == 7 && !stock.Empty()) {
            if (NormalPoker* card = board->Poker(stock[0])) board->OnPokerClick(card, e);
        } else {
            board->OnStockClick();
        }
        // A tap the stock's locks turned away is tried again at the next move.
        if (board->game() && board->game()->moves_system().PlayMoves() != before) ++report_.moves;
        return;
    }
    // Any attempt sets idle back to 0, even a refused one, so this counts only polls in a row that
    // found nothing to try.
    ++report_.idle;
}

SolitaireBoard* RobotPlayer::FindOpenBoard() {
    // A play screen about to be destroyed can still be in the list; it is passed over so that the
    // robot does not land on a dying board.
    if (MySceneManager* layer = MySceneManager::GetDefault())
        for (BaseScene* s : layer->GetScenes())
            if (auto* play = dynamic_cast<PlayScene*>(s); play && !play->IsPendingDestroy())
                if (SolitaireBoard* b = play->GetBoard()) return b;
    return nullptr;
}

std::string RobotPlayer::ScriptCommand() {
    SolitaireBoard* board = FindOpenBoard();
    if (!board) return "no play screen with a board is open";
    // The old robot goes first: otherwise two would move cards on one board. The new one starts
    // with an empty report.
    mx::RemoveComponent<RobotPlayer>(board->node());
    board->node()->AddComponent<RobotPlayer>();
    return {};
}
