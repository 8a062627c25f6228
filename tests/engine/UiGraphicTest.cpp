/*
 * Checks what the UI graphics draw and how text is broken into lines, without looking at pixels.
 * Image and label tests build a small canvas inside an AppHarness, change settings and inspect the
 * mesh that GetMesh returns: its index count, covered area, corner positions and colours. The mesh
 * is brought up to date when it is asked for, so the tests ask for it again after a change. Text
 * decoding and line breaking need no scene and are fed literal strings.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>

#include "UiTestScene.hpp"
#include "engine/Log.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/UiAssets.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/AppHarness.hpp"

using namespace mx;
using namespace uitest;

namespace {

// Sums the triangles' areas as half the absolute cross product of two edges, so winding does not
// matter. Triangles that overlap are counted twice, which makes overlap show up as too much area.
float Area(const Mesh& m) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

std::shared_ptr<const Sprite> SolidSprite(const char* name, int w, int h, Uint32 rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, rgba);
    // The shared pointer owns the surface and frees it through SDL when its last holder goes.
    return std::make_shared<const Sprite>(name, std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface));
}

}  // namespace

TEST(UiGraphic, FilledImagesCoverTheirFillAmount) {
    AppHarness app;
    Node* c = MakeCanvas("c", 0);
    Image* img = MakePanel(c, "bar", {0, 0}, {200, 100});
    img->SetSprite(SolidSprite("bar", 4, 4, 0xffffffff));
    img->SetType(ImageType::Filled);
    struct Case {
        FillMethod method;
        float amount;
        float area;
    };
    // The rect covers 20000, and straight fills take their share of it. Radial fills go by angle:
    // 45 degrees from the bottom centre line meets the bottom edge 50 to the left, a triangle of
    // 50 * 50 / 2 = 1250, not an eighth of the area.
    const Case cases[] = {
        {FillMethod::Horizontal, 0.25f, 5000},
        {FillMethod::Vertical, 0.5f, 10000},
        {FillMethod::Radial360, 0.5f, 10000},
        {FillMethod::Radial360, 0.125f,
         1250},  // by angle: an eighth of the turn is 45 degrees, {FillMethod::Radial360, 1.f, 20000},
                 // {FillMethod::Radial360, 0.f, 0},
        {FillMethod::Horizontal, 3.f, 20000},  // clamped
    };
    for (const auto& k : cases) {
        img->SetFillMethod(k.method);
        img->SetFillAmount(k.amount);
        EXPECT_NEAR(Area(img->GetMesh()), k.area, 1.f) << static_cast<int>(k.method) << " at " << k.amount;
    }
    // Radial from the bottom, clockwise: a quarter is the bottom-left quarter of the rect.
    img->SetFillMethod(FillMethod::Radial360);
    img->SetFillAmount(0.25f);
    EXPECT_NEAR(Area(img->GetMesh()), 5000, 1);
    for (const auto& v : img->GetMesh().vertices) {
        EXPECT_LE(v.position.x, 0.01f);
        EXPECT_LE(v.position.y, 0.01f);
    }
}

TEST(UiGraphic, SlicedImagesKeepTheirCornersAndShrinkBordersThatDoNotFit) {
    AppHarness app;
    Node* c = MakeCanvas("c", 0);
    Image* img = MakePanel(c, "panel", {0, 0}, {300, 200});
    img->SetSprite(SolidSprite("panel", 60, 60, 0xffffffff));
    img->SetType(ImageType::Sliced);
    img->SetBorder({20, 20, 20, 20});
    const Mesh& m = img->GetMesh();
    EXPECT_EQ(m.indices.size(), 9u * 6u);
    // The bottom-left quad is the 20x20 corner with the sprite's corner uv.
    EXPECT_FLOAT_EQ(m.vertices[2].position.x, -150 + 20);
    EXPECT_FLOAT_EQ(m.vertices[2].position.y, -100 + 20);
    EXPECT_NEAR(m.vertices[2].uv.x, 20.f / 60.f, 1e-5f);
    EXPECT_NEAR(Area(m), 300 * 200, 1);

    img->SetFillCenter(false);
    EXPECT_NEAR(Area(img->GetMesh()), 300 * 200 - 260 * 160, 1);
    // Two borders of 20 need 40 but only 30 is there; unshrunk cells would overlap and push the
    // summed area over 900.
    img->node()->size = {30, 30};  // smaller than its borders
    img->SetFillCenter(true);
    EXPECT_NEAR(Area(img->GetMesh()), 900, 0.5f);
}

TEST(UiGraphic, MeshesRebuildOnlyWhenSomethingChanged) {
    AppHarness app;
    Node* c = MakeCanvas("c", 0);
    Image* img = MakePanel(c, "p", {0, 0}, {100, 100});
    // The first call builds the mesh, so the count taken next starts from a settled state.
    img->GetMesh();
    auto before = Graphic::RebuildCount();
    img->GetMesh();
    img->SetTint({0.5f, 0.5f, 0.5f, 1});  // drawn-time only
    img->GetMesh();
    EXPECT_EQ(Graphic::RebuildCount(), before);
    img->node()->size = {120, 100};
    img->GetMesh();
    EXPECT_EQ(Graphic::RebuildCount(), before + 1);
    img->node()->AddComponent<Shadow>();
    EXPECT_EQ(img->GetMesh().indices.size(), 12u) << "the shadow adds a copy beneath";
    // The shadow's vertices come first, as it is drawn beneath, and its default colour is
    // half-transparent black.
    EXPECT_EQ(img->GetMesh().vertices[0].color, (Color{0, 0, 0, 0.5f}));
    img->node()->GetComponent<Shadow>()->enabled = false;
    EXPECT_EQ(img->GetMesh().indices.size(), 6u);
}

TEST(UiGraphic, AMissingSpriteWarnsOnceAndDrawsNothing) {
    AppHarness app;
    // Which names have been warned about is remembered beyond one scene, so it is reset here along
    // with the log to count this test's warnings alone.
    UiAssets::ResetWarnings();
    log::ClearRecent();
    Node* c = MakeCanvas("c", 0);
    Image* a = MakePanel(c, "a", {0, 0}, {100, 100});
    Image* b = MakePanel(c, "b", {0, 0}, {100, 100});
    a->SetSprite(std::string_view("no_such_sprite"));
    b->SetSprite(std::string_view("no_such_sprite"));
    EXPECT_TRUE(a->GetMesh().Empty());
    int warnings = 0;
    for (const auto& line : log::Recent())
        if (line.text.find("no_such_sprite") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(MakePanel(c, "solid", {0, 0}, {10, 10})->GetMesh().indices.size() == 6u)
        << "no sprite at all: solid";
}

TEST(UiText, LinesBreakAtSpacesAtCjkCharactersAndInsideOverlongWords) {
    // Made-up widths, 5 for a space and 10 for anything else, keep the cases free of fonts: "hello
    // world" is 105 wide, so it breaks at 100 and fits in 200.
    auto adv = [](char32_t c) { return c == U' ' ? 5.f : 10.f; };
    struct Case {
        const char* text;
        float width;
        bool wrap;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {"hello world", 100, true, {U"hello ", U"world"}},
        {"hello world", 200, true, {U"hello world"}},
        {"hello world", 50, false, {U"hello world"}},
        {"a\n\nb", 100, true, {U"a", U"", U"b"}},
        {"", 100, true, {U""}},
        {"abcdefgh", 30, true, {U"abc", U"def", U"gh"}},
        {"确定确定确定", 40, true, {U"确定确定", U"确定"}},
        {"OK确定", 25, true, {U"OK", U"确定"}},
        {"go   far", 30, true, {U"go   ", U"far"}},
        // Closing punctuation stays with what it closes; an opening bracket with what follows.
        {"一二三，四", 30, true, {U"一二", U"三，四"}},
        {"一二（三四", 30, true, {U"一二", U"（三四"}},
    };
    for (const auto& k : cases) {
        std::u32string text = TextLayout::DecodeUtf8(k.text);
        auto lines = TextLayout::BreakLines(text, adv, k.width, k.wrap);
        std::vector<std::u32string> got;
        // A line is a half-open range of characters, and it keeps its trailing spaces even though
        // its width leaves them out.
        for (const auto& l : lines) got.push_back(text.substr(l.begin, l.end - l.begin));
        EXPECT_EQ(got, k.lines) << k.text << " in " << k.width;
    }
    auto lines = TextLayout::BreakLines(U"ab  ", adv, 100, true);
    EXPECT_FLOAT_EQ(lines[0].width, 20) << "trailing spaces do not count";
}

TEST(UiText, Utf8DecodingReplacesBrokenBytes) {
    EXPECT_EQ(TextLayout::DecodeUtf8("确定 OK"), U"确定 OK");
    // The literal is split because a hex escape would take the following b as another digit.
    EXPECT_EQ(TextLayout::DecodeUtf8("a\xff"
                                     "b"),
              U"a\uFFFDb");
    // Each broken byte gets its own replacement character, so two bytes give two.
    EXPECT_EQ(TextLayout::DecodeUtf8("\xe7\xa1"), U"\uFFFD\uFFFD") << "cut short";
    EXPECT_EQ(TextLayout::DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD") << "overlong";
}

TEST(UiText, LabelsTakeCjkFromTheFallbackFontAndFitTheirRect) {
    AppHarness app;
    Node* c = MakeCanvas("c", 0);
    Node* n = Node::Create("label", c);
    n->size = {400, 100};
    auto* label = n->AddComponent<Label>();
    label->SetFontSize(40);
    label->SetText("确定 OK");
    const Mesh& m = label->GetMesh();
    EXPECT_EQ(m.indices.size(), 4u * 6u) << "four inked characters, the space draws nothing";
    Font* font = FontLibrary::Get("", 40);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GlyphFor(U'确').w, 20) << "CJK comes from the fallback face, not a missing box";

    label->SetText("a long sentence that cannot fit on one line at forty pixels");
    label->SetBestFit(true, 8, 40);
    label->GetMesh();
    EXPECT_LT(label->ResolvedFontSize(), 40);
    EXPECT_GE(label->ResolvedFontSize(), 8);
    EXPECT_GE(label->LineCount(), 2u);

    label->SetBestFit(false);
    label->SetAlignment(TextAnchor::LowerRight);
    label->SetText("OK");
    // The rect is 400 by 100 about its centre, so the right edge is at 200 and the bottom at -50;
    // the slack allows for space around the glyphs.
    float max_x = -1e9f, min_y = 1e9f;
    for (const auto& v : label->GetMesh().vertices) {
        max_x = std::max(max_x, v.position.x);
        min_y = std::min(min_y, v.position.y);
    }
    EXPECT_NEAR(max_x, 200, 6);
    EXPECT_GE(min_y, -50.5f);
}

TEST(UiText, AMissingFontFallsBackToDejaVuWithOneWarning) {
    AppHarness app;
    log::ClearRecent();
    // Two sizes of one unknown name, so the single warning shows that warnings go by name rather
    // than by size.
    Font* a = FontLibrary::Get("NoSuchFont", 20);
    Font* b = FontLibrary::Get("NoSuchFont", 24);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Name(), std::string(FontLibrary::kDefaultFont));
    int warnings = 0;
    for (const auto& line : log::Recent())
        if (line.text.find("NoSuchFont") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(FontLibrary::Locate("../etc/passwd").empty());
}
