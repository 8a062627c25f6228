#pragma once
// The game's screens in a headless app: every template type registered, the shipped
// bundles loaded, the scripted phone services, and no state left from an earlier test.
// A Restart() stands for a killed process: the player record is read back from the
// preference store, so only what was saved survives. Taps go through the real raycast.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/GameData.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Node.hpp"
#include "framework/BaseScene.hpp"
#include "platform/Services.hpp"
#include "support/AppHarness.hpp"

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest();
    ~ScreenTest() override;

    // The node at path under the screen; a failed test when it is missing.
    static mx::Node* At(BaseScene* scene, std::string_view path);
    // Press and release at the node's centre; false (a failed test) when it is missing.
    bool Tap(mx::Node* node);
    bool Tap(BaseScene* scene, std::string_view path) { return Tap(At(scene, path)); }
    // The back key, as the player presses it.
    void Back();
    // The text the node (or its first label below) shows.
    static std::string TextOf(mx::Node* node);
    static std::string TextOf(BaseScene* scene, std::string_view path) { return TextOf(At(scene, path)); }
    // Whether the node is shown (active in the hierarchy).
    static bool Shown(BaseScene* scene, std::string_view path);
    BaseScene* Top() const;
    // A new process on the same data folder (the record read back from storage).
    void Restart();
    // The player record as storage holds it (what a killed process would find).
    GameData StoredRecord() const;
    // The count of a booster as the saved record on disk holds it.
    int StoredBooster(const std::string& booster) const;

    // A deal on the play screen, playable.
    SolitaireBoard* Deal(bool three, bool offers_draw_mode = true);

    AppHarness h;
    mx::platform::ScriptedServices services;
};
