/*
 * Checks the card drawings twice: as files written by the generator tool, and as sprites and
 * templates loaded from the packed bundles. The tool test compares whole folder trees with each
 * other and with what the library returns in memory. The packed tests share a fixture that loads
 * three bundles in a fixed order, build nodes from their templates, and inspect sizes, names and
 * pixels. At the end they also search the recent log, since a fault while loading may show up only
 * as a warning.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CardArt.hpp"
#include "ToolTestSupport.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/AssetBundle.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiAssets.hpp"
#include "engine/ui/UiComponents.hpp"
#include "support/AppHarness.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kData = MX_DATA_DIR;

int RunCardArt(const fs::path& out) {
    return tooltest::RunTool("tools/card_art/card_art", {"--out", out.string()});
}

using tooltest::FileTree;

// Maps 1 to 52 onto suit 1 to 4 and rank 1 to 13. Taking 1 off first keeps the last card of a suit
// in that suit: 13 gives poker_1_13, 14 gives poker_2_1 and 52 gives poker_4_13.
std::string FaceName(int n) {
    return "poker_" + std::to_string((n - 1) / 13 + 1) + "_" + std::to_string((n - 1) % 13 + 1);
}

// Pixels of clearly red ink and of dark ink on a rendered card.
struct Ink {
    int red = 0;
    int dark = 0;
};

// Converts to RGBA32 first, so that the bytes of a pixel are red, green, blue and alpha whatever
// format the sprite has. If the conversion fails both counts stay 0, which the caller notices
// because each card must show plenty of one ink.
Ink CountInk(const mx::Sprite& sprite) {
    Ink ink;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(sprite.Surface(), SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return ink;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* p = row + x * 4;
            // Skips transparent and half-transparent pixels, such as smoothed outer edges, whose
            // colour says little about the ink.
            if (p[3] < 200) continue;
            // The two ranges cannot overlap, since red needs more than 150 in the first channel
            // and dark less than 60. White paper (255, 255, 255) falls in neither.
            if (p[0] > 150 && p[1] < 80 && p[2] < 90) ++ink.red;
            if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++ink.dark;
        }
    }
    SDL_FreeSurface(rgba);
    return ink;
}

}  // namespace

TEST(CardArtTest, ToolWritesTheSameBytesEveryRunAndLeavesUnchangedFilesAlone) {
    bundle_test::TempFolder temp;
    ASSERT_EQ(RunCardArt(temp / "a"), 0);
    ASSERT_EQ(RunCardArt(temp / "b"), 0);
    const auto first = FileTree(temp / "a");
    EXPECT_EQ(first, FileTree(temp / "b"));

    // Exactly the files the build rule names, holding what the library makes.
    std::map<std::string, std::string> expected;
    for (const auto& f : CardArt::Files()) expected[f.path] = f.text;
    // Comparing the maps as a whole catches a missing file, a stray one and a changed text alike.
    EXPECT_EQ(first, expected);
    for (int n = 1; n <= 52; ++n) {
        const std::string front = "poker_fronts_012/themes/poker_fronts/012/";
        EXPECT_TRUE(first.count(front + "textures/" + FaceName(n) + ".svg")) << n;
        EXPECT_TRUE(first.count(front + "prefabs/" + FaceName(n) + ".prefab")) << n;
    }
    EXPECT_TRUE(first.count("poker_backgrounds_001/themes/poker_backgrounds/001.svg"));

    // A rerun keeps untouched files' times (so nothing is repacked) and mends a damaged one.
    const fs::path kept = temp / "a/poker_fronts_012/themes/poker_fronts/012/textures/poker_1_1.svg";
    const fs::path damaged = temp / "a/poker_backgrounds_001/themes/poker_backgrounds/001.svg";
    // Setting the time back a full hour makes a rewrite visible even where the file system keeps
    // coarse times; with a fresh time, a rewritten file could look untouched.
    const auto old_time = fs::last_write_time(kept) - std::chrono::hours(1);
    fs::last_write_time(kept, old_time);
    // Cuts one file short so that the rerun has something to repair, which shows that the tool
    // compares contents and does not merely see that the file exists.
    bundle_test::WriteFile(damaged, "<svg");
    ASSERT_EQ(RunCardArt(temp / "a"), 0);
    EXPECT_EQ(fs::last_write_time(kept), old_time);
    EXPECT_EQ(FileTree(temp / "a"), first);
}

// The tests pick bundles by position: 0 the fronts, 1 the backs, 2 the common parts, so the order
// of names in SetUp must not change. A failed load ends SetUp early and the test body is skipped,
// but TearDown still runs and unloads what was loaded by then.
class PackedCardArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::RegisterUiComponents();
        mx::UiAssets::ResetWarnings();
        for (const char* name :
             {"poker_fronts_012.assetbundle", "poker_backgrounds_001.assetbundle", "common.assetbundle"}) {
            auto bundle = mx::AssetBundles::LoadFromFile(kData / name);
            ASSERT_TRUE(bundle) << name << " was not packed";
            bundles.push_back(bundle);
        }
        // Forgets what was logged during loading, so the checks at the end of a test see only its
        // own messages.
        mx::log::ClearRecent();
    }
    void TearDown() override {
        // The nodes go before the bundles, because their images still use sprites that came from
        // them.
        mx::Scene::DestroyAll();
        for (const auto& b : bundles) mx::AssetBundles::Unload(b, true);
    }

    AppHarness app;
    std::vector<std::shared_ptr<mx::AssetBundle>> bundles;
};

TEST_F(PackedCardArtTest, EveryFaceAndTheBackLoadByNameAtTwiceTheCardSize) {
    auto& front = *bundles[0];
    std::set<std::string> textures;
    for (int n = 1; n <= 52; ++n) {
        SCOPED_TRACE(n);
        // Asked for as the theme spells it; bundle paths are lower case.
        auto face = front.LoadAsset<mx::Template>("Assets/Builds/themes/poker_fronts/012/prefabs/" +
                                                  FaceName(n) + ".prefab");
        ASSERT_TRUE(face);
        mx::Node* copy = face->Instantiate();
        EXPECT_EQ(copy->name, FaceName(n) + "(Clone)");
        EXPECT_EQ(copy->size, (mx::Vec2{144, 200}));
        auto* image = copy->GetComponentInChildren<mx::Image>(true);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->SpriteName(),
                  "assets/builds/themes/poker_fronts/012/textures/" + FaceName(n) + ".png");
        const auto& sprite = image->GetSprite();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Width(), CardArt::kWidth);
        EXPECT_EQ(sprite->Height(), CardArt::kHeight);

        // Hearts and diamonds (suits 1 and 3) are red, spades and clubs black.
        const Ink ink = CountInk(*sprite);
        // The suit counts from 0 here but from 1 in the face names, so the red suits 1 and 3 are
        // the files poker_2_* and poker_4_*. Card 14 gives 13 / 13 = 1, red; card 27 gives 26 / 13
        // = 2, black.
        const bool red_suit = ((n - 1) / 13) % 2 == 1;
        // Each check works both ways: a red card needs more than 500 red pixels and at most 500
        // dark ones, a black card the reverse. A face drawn in both inks would fail.
        EXPECT_EQ(ink.red > 500, red_suit) << ink.red;
        EXPECT_EQ(ink.dark > 500, !red_suit) << ink.dark;

        const std::size_t entry = front.FindEntry(
            "assets/builds/themes/poker_fronts/012/textures/" + FaceName(n) + ".png", nullptr);
        std::string bytes;
        ASSERT_TRUE(front.ReadEntry(entry, bytes));
        // The set keeps one copy of equal pictures, so it reaches 52 only if no two faces are
        // stored with the same bytes.
        textures.insert(bytes);
    }
    EXPECT_EQ(textures.size(), 52u) << "two cards share a face";

    auto back = bundles[1]->LoadAsset<mx::Sprite>("assets/builds/themes/poker_backgrounds/001.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), CardArt::kWidth);
    EXPECT_EQ(back->Height(), CardArt::kHeight);
    // The bare bracket matches any message that carries a tag in the style of "[Platform]",
    // whichever part logged it.
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Warning, "["));
}

TEST_F(PackedCardArtTest, CardTemplatesBuildWithTheirParts) {
    auto& common = *bundles[2];
    // Reports a missing template and returns null, so callers must assert on the node before using
    // it. The return type is spelled out because the two branches, a node and nullptr, would
    // otherwise not have to agree.
    auto build = [&](const char* name) -> mx::Node* {
        auto t = common.LoadAsset<mx::Template>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->Instantiate() : nullptr;
    };

    mx::Node* card = build("normal_poker.prefab");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->name, "normal_poker(Clone)");
    EXPECT_EQ(card->size, (mx::Vec2{144, 200}));
    EXPECT_NE(card->GetComponent<mx::CanvasGroup>(), nullptr);
    ASSERT_NE(card->Find("rotate_transform/punch_transform"), nullptr);
    // The template's innermost transform has to come empty; a child left in it would appear on
    // every card built from it.
    EXPECT_EQ(card->Find("rotate_transform/punch_transform")->ChildCount(), 0u);

    mx::Node* back = build("poker_background.prefab");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Find("background"), nullptr);
    EXPECT_NE(back->Find("background")->GetComponent<mx::Image>(), nullptr);

    for (const char* token : {"play_poker_puzzle.prefab", "play_poker_battle_pass.prefab"}) {
        mx::Node* node = build(token);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->size, (mx::Vec2{48, 48})) << token;
        auto* image = node->GetComponentInChildren<mx::Image>(true);
        ASSERT_NE(image, nullptr) << token;
        EXPECT_TRUE(image->GetSprite()) << token;
        EXPECT_FALSE(image->raycast_target) << token << " must not take the card's taps";
    }

    // The floating score labels: green for a gain, red for a loss.
    auto first_label = [&](const char* name) -> mx::Label* {
        mx::Node* node = build(name);
        return node ? node->GetComponentInChildren<mx::Label>(true) : nullptr;
    };
    mx::Label* add = first_label("play_score_label_add.prefab");
    mx::Label* sub = first_label("play_score_label_sub.prefab");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(sub, nullptr);
    // Compares channels instead of exact colours, so a shade may be retouched as long as a gain
    // stays more green than red and a loss more red than green.
    EXPECT_GT(add->GetColor().g, add->GetColor().r);
    EXPECT_GT(sub->GetColor().r, sub->GetColor().g);

    // The stock's two looks cover the card's place.
    for (const char* stock : {"Assets/Builds/common/textures/play/scene/poker_1.png",
                              "Assets/Builds/common/textures/play/scene/poker_2.png"}) {
        auto sprite = common.LoadAsset<mx::Sprite>(stock);
        ASSERT_TRUE(sprite) << stock;
        EXPECT_EQ(sprite->Width(), CardArt::kWidth);
        EXPECT_EQ(sprite->Height(), CardArt::kHeight);
    }
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Warning, "["));
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Error, "["));
}
