#pragma once
// The play screen in a headless app for the board tests: every template type registered,
// the shipped bundles loaded, "play_scene.prefab" opened on the default layer and its
// board started on a description. Fixtures are read from tests/board/view/fixtures.
// Declares the harness last so its teardown runs first.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/core/SolitaireResult.hpp"
#include "board/core/SolitaireStart.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Math.hpp"
#include "screens/PlayScene.hpp"
#include "support/AppHarness.hpp"

namespace boardtest {

// Registers the template types and loads every shipped bundle (once per process).
void Prepare();
// A fixture description by file name, or a failed test.
SolitaireStart Fixture(const std::string& name);
// A snapshot with these piles (negative: face down); every card not named goes to the stock.
SolitaireStart Layout(std::vector<std::vector<int>> tableau, std::vector<std::vector<int>> foundations = {},
                      std::vector<int> waste = {}, bool rest_to_stock = true);
// A fresh deal from the fixed deck "deck_<name>.json" (a list of 52 numbers).
SolitaireStart Deck(const std::string& name, bool three = false);

class BoardTest : public ::testing::Test {
protected:
    explicit BoardTest(mx::AppOptions options = {}) : app_(options) {}
    void SetUp() override;
    void TearDown() override;

    // Opens the play screen and starts the deal; runs one frame.
    void Start(const SolitaireStart& start);
    // Start, then frames until the board is playable.
    void StartPlayable(const SolitaireStart& start);
    // A tap on a card by the pointer, at its centre.
    void TapCard(int card);
    void TapStock();
    // Press on the card's centre, move by `by` in `steps` frames, release (finger 0).
    void DragCard(int card, mx::Vec2 by, int steps = 6);
    // Press on a card and move by `by`, keeping the finger down.
    void PressAndMove(int card, mx::Vec2 by, int steps = 6, int finger = 0);
    void Release(int finger = 0);
    // Screen point on the card's visible top strip.
    mx::Vec2 CardScreen(int card) const;
    NormalPoker* Card(int card) const { return board_->Poker(static_cast<board::CardId>(card)); }
    int PileOf(int card) const { return board_->game()->piles().PileOf(static_cast<board::CardId>(card)); }
    bool Heard(const std::string& key) const;
    void ForgetSounds() { sounds_.clear(); }

    std::vector<SolitaireResult> results_;
    std::vector<std::string> sounds_;
    PlayScene* scene_ = nullptr;
    SolitaireBoard* board_ = nullptr;
    AppHarness app_;
};

}  // namespace boardtest
