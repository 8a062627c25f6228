/*
 * Shows the core's move count: Bind stores the game and writes the first number, then LateUpdate
 * polls the game, with play_moves as the last value shown.
 */
#include "board/view/MovesSystem.hpp"

#include <string>

#include "app/GameData.hpp"
#include "board/core/Game.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Label.hpp"

void MovesSystem::FindLabel() {
    mx::Node* n = node()->Find(kLabelPath);
    timing_label = n ? n->GetComponent<mx::Label>() : nullptr;
}

void MovesSystem::Bind(const board::Game& game) {
    game_ = &game;
    StartMoves(game.moves_system().PlayMoves());
}

void MovesSystem::StartMoves(int moves) {
    FindLabel();
    play_moves = moves;
    // Without a label the count is still stored, so PlayMoves stays right.
    if (timing_label) timing_label->SetText(std::to_string(moves));
}

void MovesSystem::ShowMoves(int moves) {
    play_moves = moves;
    if (timing_label) timing_label->SetText(std::to_string(moves));
}

void MovesSystem::Refresh(const board::Game& game) {
    int moves = game.moves_system().PlayMoves();
    // Comparing first spares rebuilding the text each frame.
    if (moves != play_moves) ShowMoves(moves);
}

void MovesSystem::Play(const board::Effect& effect) {
    if (effect.kind == board::EffectKind::LevelEasy) GameData::Get().level_easy = true;
}

void MovesSystem::LateUpdate() {
    if (game_) Refresh(*game_);
}
