#pragma once
// A headless app with the card content loaded (the packed common, front "012" and back
// "001" bundles), a canvas to put cards and piles on, and small readers of what is drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/view/BoardViewTypes.hpp"
#include "board/view/NormalPoker.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/particles/ParticleComponents.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/UiComponents.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/AppHarness.hpp"

namespace viewtest {

// Template types and the card bundles.
inline bool LoadCardBundles() {
    mx::RegisterUiComponents();
    mx::RegisterParticleComponents();
    BoardViewTypes::Register();
    bool ok = true;
    for (const char* name : {"common", "poker_fronts_012", "poker_backgrounds_001"}) {
        const std::string file = std::string(name) + ".assetbundle";
        if (mx::AssetBundles::Find(file)) continue;
        ok = mx::AssetBundles::LoadFromFile(std::filesystem::path(MX_DATA_DIR) / file) != nullptr && ok;
    }
    return ok;
}

inline mx::Node* MakeCanvas(const std::string& name = "board", int order = 0) {
    mx::Node* n = mx::Node::Create(name);
    n->AddComponent<mx::Canvas>()->sorting_order = static_cast<std::int16_t>(order);
    n->AddComponent<mx::CanvasScaler>();
    n->AddComponent<mx::GraphicRaycaster>();
    return n;
}

// The screen point (reference pixels, bottom-left origin) of a canvas-local point.
inline mx::Vec2 ScreenOf(mx::Vec2 local) {
    return {540 + local.x, 960 + local.y};
}

// Which side of a card the topmost graphic at a screen point belongs to.
enum class Side { None, Back, Front, Other };
inline Side SideAt(const NormalPoker& card, mx::Vec2 screen) {
    mx::Graphic* g = mx::UiSystem::Raycast(screen);
    if (!g) return Side::None;
    if (card.poker_background && g->node()->IsChildOf(card.poker_background)) return Side::Back;
    if (card.poker_front && g->node()->IsChildOf(card.poker_front)) return Side::Front;
    return Side::Other;
}

class CardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadCardBundles())
            << "card bundles missing under " << MX_DATA_DIR << " (build mx_bundles)";
        canvas = MakeCanvas();
    }
    void TearDown() override { mx::AssetBundles::UnloadAll(true); }

    AppHarness app;
    mx::Node* canvas = nullptr;
};

}  // namespace viewtest
