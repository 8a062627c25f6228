#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ViewTestSupport.hpp"
#include "board/view/NormalPoker.hpp"
#include "engine/App.hpp"

using namespace viewtest;

namespace {

std::filesystem::path ShotPath(const char* name) {
    auto dir = std::filesystem::path(MX_DATA_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir / name;
}

std::filesystem::path ReferencePath(const char* name) {
    return std::filesystem::path(MX_SOURCE_DIR) / "tests/board/view/references" / name;
}

SDL_Surface* LoadRgba(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// The shot against its committed reference: a pixel differs when a channel is more than
// 24 apart, and at most 0.2 % of the pixels may. MX_UPDATE_REFERENCES=1 writes the
// reference from the shot instead.
void ExpectMatchesReference(const std::filesystem::path& shot, const char* name) {
    const auto ref = ReferencePath(name);
    if (const char* update = std::getenv("MX_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        std::filesystem::copy_file(shot, ref, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(ref))
        << ref << " missing; run with MX_UPDATE_REFERENCES=1 to make it";
    SDL_Surface* a = LoadRgba(shot);
    SDL_Surface* b = LoadRgba(ref);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    long differing = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = static_cast<Uint8*>(a->pixels) + y * a->pitch;
        auto* pb = static_cast<Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            bool off = false;
            for (int k = 0; k < 3; ++k) off = off || std::abs(pa[x + k] - pb[x + k]) > 24;
            differing += off;
        }
    }
    const long total = static_cast<long>(a->w) * a->h;
    EXPECT_LE(differing * 1000, total * 2) << differing << " of " << total << " pixels differ from " << ref;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

}  // namespace

class CardScreenshot : public ::testing::Test {
protected:
    static mx::AppOptions Options() {
        mx::AppOptions o;
        o.offscreen = true;
        o.window_width = 540;
        o.window_height = 960;
        return o;
    }
    void TearDown() override { mx::AssetBundles::UnloadAll(true); }
    AppHarness app{Options()};
};

// The 52 faces at half size in suit rows, then the back, a card turned 60 degrees (its
// back, squeezed) and one turned 120 degrees (its face, squeezed).
TEST_F(CardScreenshot, FacesBackAndTurnedCards) {
    ASSERT_NE(app.App().Renderer(), nullptr);
    ASSERT_TRUE(LoadCardBundles());
    mx::Node* canvas = MakeCanvas();
    for (int n = 1; n <= 52; ++n) {
        NormalPoker* card = NormalPoker::Create(canvas, n);
        ASSERT_NE(card, nullptr);
        const int suit = (n - 1) / 13, rank = (n - 1) % 13;
        card->node()->position = {-480.f + 80.f * static_cast<float>(rank),
                                  800.f - 115.f * static_cast<float>(suit), 0};
        card->node()->scale = {0.5f, 0.5f, 1};
        card->VisablePokerFront();
        card->StartAlpha(1);
    }
    NormalPoker* turned[3] = {};
    const float angles[3] = {0, 60, 120};
    for (int i = 0; i < 3; ++i) {
        turned[i] = NormalPoker::Create(canvas, 12);
        ASSERT_NE(turned[i], nullptr);
        turned[i]->node()->position = {-300.f + 300.f * static_cast<float>(i), 0, 0};
        turned[i]->StartAlpha(1);
        turned[i]->SetTokens(static_cast<std::uint8_t>(board::TokenKind::Puzzle));
        // Mid-turn: both sides live, the angle decides.
        turned[i]->poker_front->SetActive(true);
        turned[i]->rotate_transform->rotation_y = angles[i];
    }
    app.Frames(2);
    EXPECT_EQ(SideAt(*turned[0], ScreenOf({-300, 0})), Side::Back);
    EXPECT_EQ(SideAt(*turned[1], ScreenOf({0, 30})), Side::Back);
    EXPECT_EQ(SideAt(*turned[1], ScreenOf({0 + 40, 30})), Side::None);  // 144 wide at cos 60 = 72
    EXPECT_EQ(SideAt(*turned[2], ScreenOf({300, 30})), Side::Front);
    const auto shot = ShotPath("cards_faces_back_turned.png");
    ASSERT_TRUE(app.App().SaveScreenshot(shot));
    ExpectMatchesReference(shot, "cards_faces_back_turned.png");
}
