/*
 * Checks the geometry that text, outline, shadow, gradient and raw image components produce, and
 * how layout and hit tests use it. Most tests set up a node, ask for its mesh or force a layout,
 * and compare vertices or sizes with numbers worked out from the font, the offsets or the uv rect.
 * Mesh effects sit on the same node as their graphic and change what its GetMesh returns. The
 * scratch list pools and the recent log outlive a single component, so tests that read them take a
 * starting count or clear the log first.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "UiTestScene.hpp"
#include "engine/ListPool.hpp"
#include "engine/Log.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/layout/ContentSizeFitter.hpp"
#include "engine/layout/HorizontalLayoutGroup.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/ui/BoxOutline.hpp"
#include "engine/ui/CircleOutline.hpp"
#include "engine/ui/Gradient.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/UiComponents.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/AppHarness.hpp"

using namespace mx;
using namespace uitest;

namespace {

// Adds up the plain advances up to the terminating zero, with no kerning and no notion of line
// breaks, so pass it one line at a time.
float Width(Font& f, const char32_t* s) {
    float w = 0;
    for (; *s; ++s) w += static_cast<float>(f.Advance(*s));
    return w;
}

// The offsets of a modifier's copies: each copy's first vertex less the original's.
std::set<std::pair<float, float>> CopyOffsets(const Mesh& m, std::size_t per_copy) {
    // The original quad is the last block of the mesh, with the copies in front of it. With 36
    // vertices and 4 per copy, the original starts at 32 and the loop visits 0, 4 and so on to 28,
    // giving eight offsets. The mesh must hold at least per_copy vertices, or the index of the
    // original wraps below zero.
    std::set<std::pair<float, float>> out;
    Vec2 original = m.vertices[m.vertices.size() - per_copy].position;
    for (std::size_t i = 0; i + per_copy < m.vertices.size(); i += per_copy) {
        Vec2 p = m.vertices[i].position;
        // Rounding to hundredths lets a computed 2.828 match the 2.83 written in a table. Copies
        // at the same offset merge in the set, so the caller checks the vertex count separately.
        out.insert({std::round((p.x - original.x) * 100) / 100, std::round((p.y - original.y) * 100) / 100});
    }
    return out;
}

// A screen at the reference size, so glyphs are measured at the size asked for.
AppOptions FullSize() {
    AppOptions o;
    o.window_width = App::kReferenceWidth;
    o.window_height = App::kReferenceHeight;
    return o;
}

}  // namespace

TEST(UiTextLayout, LabelsSizeToTheirTextInsideARowAndAFitter) {
    AppHarness app(FullSize());
    // The same size as the labels below, so its advances and line height are the ones they are
    // measured with.
    Font* font = FontLibrary::Get("", 40);
    ASSERT_NE(font, nullptr);
    const float lh = static_cast<float>(font->LineHeight());

    Node* row = Node::Create("row");
    row->pivot = {0, 1};
    auto* g = row->AddComponent<HorizontalLayoutGroup>();
    // The group sizes its children from their preferred sizes, and the fitter then sizes the row
    // from the group. Both are needed for the row to end up as large as its text.
    g->child_control_width = g->child_control_height = true;
    g->spacing = 10;
    auto* fit = row->AddComponent<ContentSizeFitter>();
    fit->horizontal_fit = fit->vertical_fit = FitMode::PreferredSize;
    auto add = [row](const char* text, float spacing) {
        auto* l = Node::Create("t", row)->AddComponent<Label>();
        l->SetFontSize(40);
        l->SetLineSpacing(spacing);
        l->SetText(text);
        return l;
    };
    Label* one = add("Hi there", 1);
    Label* three = add("ab\nWide line\nc", 1.5f);
    LayoutRebuilder::ForceRebuild(row);

    const float w_one = Width(*font, U"Hi there"), w_three = Width(*font, U"Wide line");
    EXPECT_NEAR(one->node()->RectSize().x, w_one, 0.01f);
    EXPECT_NEAR(three->node()->RectSize().x, w_three, 0.01f) << "the widest line, unwrapped";
    // The first line takes one line height and each later one takes the height times the spacing:
    // three lines at 1.5 come to 1 + 2 * 1.5 = 4 line heights.
    EXPECT_NEAR(three->node()->RectSize().y, lh + 2 * lh * 1.5f, 0.01f);
    EXPECT_NEAR(one->node()->RectSize().y, lh, 0.01f);
    EXPECT_NEAR(row->RectSize().y, lh + 2 * lh * 1.5f, 0.01f) << "the row follows its tallest";
    // Two children have one gap between them, so the spacing of 10 counts once.
    EXPECT_NEAR(row->RectSize().x, w_one + 10 + w_three, 0.01f);
    EXPECT_EQ(one->MinWidth(), 0);
    EXPECT_EQ(one->FlexibleWidth(), -1);
    EXPECT_EQ(three->GetMesh().Empty(), false);
    EXPECT_EQ(three->LineCount(), 3u) << "the width it was given does not wrap its lines";

    // A new text is measured again, and the next layout pass follows it.
    one->SetText("Hi there, and more");
    // No forced rebuild here: changing the text must mark the layout by itself for the next frame.
    app.Frames(1);
    EXPECT_NEAR(one->node()->RectSize().x, Width(*font, U"Hi there, and more"), 0.01f);
}

TEST(UiTextLayout, AWrappingLabelOfFixedWidthGrowsDownwardsByItsLines) {
    AppHarness app(FullSize());
    Node* n = Node::Create("text");
    // The height of 10 is too small for even one line of size 30, so the final height has to come
    // from the fitter.
    n->size = {120, 10};
    auto* l = n->AddComponent<Label>();
    l->SetFontSize(30);
    l->SetLineSpacing(1.25f);
    l->SetText("several short words that wrap");
    auto* fit = n->AddComponent<ContentSizeFitter>();
    // Only the vertical axis is fitted. The width stays at 120, which is what makes the text wrap.
    fit->vertical_fit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuild(n);
    EXPECT_EQ(n->RectSize().x, 120) << "width left alone";
    // Asks for the mesh at the fitted size before the line count is read.
    l->GetMesh();
    ASSERT_GE(l->LineCount(), 3u);
    Font* font = FontLibrary::Get("", 30);
    const float lh = static_cast<float>(font->LineHeight());
    // Follows the count actually reached instead of a fixed one, so the font may change: four
    // lines would give 1 + 3 * 1.25 = 4.75 line heights.
    EXPECT_NEAR(n->RectSize().y, lh + static_cast<float>(l->LineCount() - 1) * lh * 1.25f, 0.01f);
}

TEST(UiTextEffect, OutlinesCopyTheMeshToTheirDirectionsUnderTheOriginal) {
    AppHarness app;
    // One effect set-up: a label for failure messages, a function that attaches the effect to the
    // panel's node, and the offsets its copies must have, in no particular order.
    struct Case {
        const char* what;
        std::function<void(Node*)> add;
        std::set<std::pair<float, float>> offsets;
    };
    const std::vector<Case> cases = {
        {"box",
         [](Node* n) {
             // Eight copies: each pairing of -2, 0, 2 with -3, 0, 3 except the centre, where the
             // original lies.
             n->AddComponent<BoxOutline>()->SetEffectDistance({2, 3});
         },
         {{2, 3}, {0, 3}, {-2, 3}, {-2, 0}, {-2, -3}, {0, -3}, {2, -3}, {2, 0}}},
        {"circle of four",
         [](Node* n) {
             auto* o = n->AddComponent<CircleOutline>();
             o->SetEffectDistance({3, 3});
             // Four copies are 90 degrees apart and start on the x axis, so they land on the axes
             // and none on a diagonal.
             o->SetCircleCount(4);
         },
         {{3, 0}, {0, 3}, {-3, 0}, {0, -3}}},
        {"circle of eight on an ellipse",
         [](Node* n) {
             auto* o = n->AddComponent<CircleOutline>();
             // Unequal distances make an ellipse. At 45 degrees the copy sits at 4 * 0.7071 = 2.83
             // across and 2 * 0.7071 = 1.41 up.
             o->SetEffectDistance({4, 2});
             o->SetCircleCount(8);
         },
         {{4, 0},
          {2.83f, 1.41f},
          {0, 2},
          {-2.83f, 1.41f},
          {-4, 0},
          {-2.83f, -1.41f},
          {0, -2},
          {2.83f, -1.41f}}},
    };
    for (const auto& k : cases) {
        Node* canvas = MakeCanvas("c", 0);
        // The half transparent colour makes the alpha check below tell a product from a plain copy
        // of either alpha.
        Image* img = MakePanel(canvas, "p", {0, 0}, {10, 10}, Color{1, 0, 0, 0.5f});
        k.add(img->node());
        const Mesh& m = img->GetMesh();
        // A plain panel is one quad of 4 vertices, so the box gives 4 * (8 + 1) = 36. This has to
        // stop the test on a mismatch, because CopyOffsets counts back from the end of the mesh.
        ASSERT_EQ(m.vertices.size(), 4 * (k.offsets.size() + 1)) << k.what;
        auto got = CopyOffsets(m, 4);
        // -0 and 0 compare equal as floats but not inside pairs from rounding; normalise.
        std::set<std::pair<float, float>> norm;
        for (auto [x, y] : got) norm.insert({x == 0 ? 0.f : x, y == 0 ? 0.f : y});
        EXPECT_EQ(norm, k.offsets) << k.what;
        // No effect colour is set, so this rests on the default effect alpha of 0.5: 0.5 * 0.5 =
        // 0.25. The front vertex belongs to a copy and the back one to the original.
        EXPECT_FLOAT_EQ(m.vertices.front().color.a, 0.25f) << k.what << ": effect alpha times the graphic's";
        EXPECT_FLOAT_EQ(m.vertices.back().color.r, 1) << k.what << ": the original is drawn last";
        Destroy(canvas);
        app.Frames(1);
    }

    Node* canvas = MakeCanvas("c", 0);
    auto* o = MakePanel(canvas, "p", {0, 0}, {10, 10})->node()->AddComponent<CircleOutline>();
    // Counts out of range are clamped, not refused: 0 becomes 1 and a huge count becomes
    // kMaxCopies, which bounds the size of the mesh.
    o->SetCircleCount(0);
    EXPECT_EQ(o->GetCircleCount(), 1);
    o->SetCircleCount(100000);
    EXPECT_EQ(o->GetCircleCount(), CircleOutline::kMaxCopies);
}

TEST(UiTextEffect, AShadowedTextRebuiltEveryFrameReusesThePooledLists) {
    AppHarness app;
    Node* canvas = MakeCanvas("c", 0);
    Node* n = Node::Create("score", canvas);
    auto* label = n->AddComponent<Label>();
    label->SetText("0");
    n->AddComponent<Shadow>();
    std::size_t glyph_vertices = 0;
    // The pool is shared by the whole process, so tests run earlier may already have filled it.
    const int made_before = ListPool<UiVertex>::Pool().countAll;
    for (int i = 1; i <= 30; ++i) {
        // A new text each time forces a rebuild. The number grows from four digits to five at i =
        // 10 (11110), so the borrowed list must also cope with a larger mesh.
        label->SetText(std::to_string(i * 1111));
        const Mesh& m = label->GetMesh();
        // Kept so the test can show that there were glyphs at all: an empty mesh would pass the
        // check on multiples of 8.
        if (i == 1) glyph_vertices = m.vertices.size();
        EXPECT_EQ(m.vertices.size() % 8, 0u) << "each glyph quad and its shadow copy";
    }
    EXPECT_GT(glyph_vertices, 0u);
    // Starting from an empty pool, one list is made. Starting from a pool that already owns two,
    // the total must stay two.
    EXPECT_EQ(ListPool<UiVertex>::Pool().countAll, std::max(made_before, 1))
        << "one scratch list, borrowed again";
    EXPECT_EQ(ListPool<UiVertex>::Pool().CountActive(), 0) << "every borrowed list went back";
    EXPECT_EQ(ListPool<int>::Pool().CountActive(), 0);
}

TEST(UiTextEffect, GradientTintsFromTheStartEdgeToTheEndEdge) {
    AppHarness app;
    Node* canvas = MakeCanvas("c", 0);
    Node* n = Node::Create("text", canvas);
    n->size = {300, 60};
    auto* label = n->AddComponent<Label>();
    label->SetText("Gradient");
    // White leaves the gradient's red and blue unchanged, while the alpha of 0.5 shows whether the
    // label's own colour still counts.
    label->SetColor({1, 1, 1, 0.5f});
    auto* g = n->AddComponent<Gradient>();
    g->SetStartColor({1, 0, 0, 1});
    g->SetEndColor({0, 0, 1, 1});
    for (GradientDirection d : {GradientDirection::Vertical, GradientDirection::Horizontal}) {
        g->SetDirection(d);
        const Mesh& m = label->GetMesh();
        ASSERT_FALSE(m.Empty());
        // Measures distance from the start edge. A vertical gradient starts at the top and y
        // points up, so y is negated to make the topmost vertex the smallest.
        auto along = [d](const UiVertex& v) {
            return d == GradientDirection::Vertical ? -v.position.y : v.position.x;
        };
        // The two extremes along the direction must carry the pure start and end colours, so the
        // ramp spans the text's real extent and not the 300 by 60 rect.
        auto [first, last] =
            std::minmax_element(m.vertices.begin(), m.vertices.end(),
                                [&](const UiVertex& a, const UiVertex& b) { return along(a) < along(b); });
        EXPECT_FLOAT_EQ(first->color.r, 1);
        EXPECT_FLOAT_EQ(first->color.b, 0);
        EXPECT_FLOAT_EQ(last->color.r, 0);
        EXPECT_FLOAT_EQ(last->color.b, 1);
        EXPECT_FLOAT_EQ(first->color.a, 0.5f) << "multiplies the text's own colour";
        // Red falls as blue rises by the same share, so they add up to 1 everywhere: a quarter of
        // the way along it is 0.75 + 0.25.
        for (const auto& v : m.vertices) EXPECT_NEAR(v.color.r + v.color.b, 1, 1e-4f);
    }
    // Switching the effect off must reach the next GetMesh with no other call. A leftover tint
    // would show as blue below 1 near the start edge.
    g->enabled = false;
    for (const auto& v : label->GetMesh().vertices) EXPECT_FLOAT_EQ(v.color.b, 1) << "off: plain white";
}

TEST(UiTextEffect, TemplatesSetTheEffectsAndRawImages) {
    AppHarness app;
    RegisterUiComponents();
    // Cleared so that the "uv_rect" message looked for at the end can only come from this
    // template.
    log::ClearRecent();
    // The last two nodes carry faulty rects on purpose: one has a word in place of its fourth
    // number, the other has two entries instead of four.
    auto tpl = Template::Parse(R"({"children": [
      {"name": "t", "components": [{"type": "Label", "text": "x"},
        {"type": "BoxOutline", "effect_distance": [3, 1], "effect_color": "#00FF00"},
        {"type": "Gradient", "direction": "horizontal", "start_color": "#FF0000", "end_color": [0, 0, 1, 1]}]},
      {"name": "c", "components": [{"type": "Label", "text": "y"},
        {"type": "CircleOutline", "circle_count": 6, "effect_distance": [2, 2]}]},
      {"name": "r", "components": [{"type": "RawImage", "uv_rect": [0.5, 0, 0.5, "x"]}]},
      {"name": "bad", "components": [{"type": "RawImage", "uv_rect": [1, 2]}]}]})",
                               "effects");
    ASSERT_NE(tpl, nullptr);
    Node* n = tpl->Instantiate();
    ASSERT_NE(n, nullptr);
    auto* box = n->Find("t")->GetComponent<BoxOutline>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetEffectDistance(), (Vec2{3, 1}));
    EXPECT_FLOAT_EQ(box->GetEffectColor().g, 1);
    auto* grad = n->Find("t")->GetComponent<Gradient>();
    ASSERT_NE(grad, nullptr);
    EXPECT_EQ(grad->GetDirection(), GradientDirection::Horizontal);
    EXPECT_FLOAT_EQ(grad->GetStartColor().r, 1);
    EXPECT_FLOAT_EQ(grad->GetEndColor().b, 1);
    auto* circle = n->Find("c")->GetComponent<CircleOutline>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetCircleCount(), 6);
    auto* raw = n->Find("r")->GetComponent<RawImage>();
    ASSERT_NE(raw, nullptr);
    // A single entry that is not a number reads as 0 and the other three are kept.
    EXPECT_EQ(raw->GetUvRect(), (UvRect{0.5f, 0, 0.5f, 0}));
    // With too few entries the whole rect is ignored and the default stays.
    EXPECT_EQ(n->Find("bad")->GetComponent<RawImage>()->GetUvRect(), UvRect{});
    EXPECT_TRUE(log::RecentContains("uv_rect"));
}

TEST(UiRawImage, ShowsThePartOfItsTextureItsUvRectPicks) {
    AppHarness app;
    Node* canvas = MakeCanvas("c", 0);
    Node* n = Node::Create("raw", canvas);
    n->size = {200, 100};
    auto* raw = n->AddComponent<RawImage>();
    // Given as x, y, width, height: u runs from 0.25 to 0.25 + 0.5 = 0.75, and the height from 0.5
    // to 0.5 + 0.25 = 0.75 measured upwards.
    raw->SetUvRect({0.25f, 0.5f, 0.5f, 0.25f});
    const Mesh& m = raw->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    // Texture v runs from the top: the rect's bottom edge is uv y 0.5, its top 0.75.
    for (const auto& v : m.vertices) {
        // The node is centred on its position, so the signs of x and y tell which corner a vertex
        // is. Flipping v gives 1 - 0.5 = 0.5 at the bottom and 1 - 0.75 = 0.25 at the top.
        bool left = v.position.x < 0, bottom = v.position.y < 0;
        EXPECT_FLOAT_EQ(v.uv.x, left ? 0.25f : 0.75f);
        EXPECT_FLOAT_EQ(v.uv.y, bottom ? 0.5f : 0.25f);
    }
    // With no texture set it still has its quad but asks for no texture, unlike the named texture
    // below that cannot be found.
    EXPECT_FALSE(raw->WantsTexture());

    log::ClearRecent();
    raw->SetTexture(std::string_view("no_such_texture"));
    EXPECT_TRUE(raw->GetMesh().Empty()) << "a missing texture draws nothing, not a white box";
    EXPECT_TRUE(log::RecentContains("no_such_texture"));

    // A made-up address that must not be dereferenced. It is only handed in and compared, and no
    // frame is run once it is set.
    auto* fake = reinterpret_cast<SDL_Texture*>(0x1);
    raw->SetTexture(fake);
    EXPECT_TRUE(raw->WantsTexture());
    EXPECT_EQ(raw->GetTexture(nullptr), fake);
    EXPECT_FALSE(raw->GetMesh().Empty());
}

TEST(UiHitTest, AnAlphaThresholdLetsTouchesThroughTheClearPartsOfAnImage) {
    AppHarness app;
    // Left half clear, right half opaque; a panel underneath catches what falls through.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    // The fill with 0 clears all four columns, then columns 2 and 3 are made opaque.
    SDL_FillRect(s, nullptr, 0);
    SDL_Rect right{2, 0, 2, 2};
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    auto sprite = std::make_shared<const Sprite>("half", std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface));

    Node* canvas = MakeCanvas("c", 0);
    Image* under = MakePanel(canvas, "under", {0, 0}, {400, 200});
    // Made after "under" with the same rect, so it lies above and gets the touch first.
    Image* top = MakePanel(canvas, "top", {0, 0}, {400, 200});
    top->SetSprite(sprite);
    app.Frames(1);
    EXPECT_EQ(UiSystem::Raycast(ScreenOf({-100, 0})), top) << "no threshold: the whole rect";

    // The sprite's 4 columns stretch over 400 units. At x = -100 the touch is a quarter of the way
    // across, in a clear column, and falls through; at x = 100 it is three quarters across, in an
    // opaque one.
    top->alpha_hit_test_minimum_threshold = 0.5f;
    EXPECT_EQ(UiSystem::Raycast(ScreenOf({-100, 0})), under);
    EXPECT_EQ(UiSystem::Raycast(ScreenOf({100, 50})), top);
    // One unit inside opposite corners, where a rounding slip would pick a pixel outside the
    // sprite.
    EXPECT_EQ(UiSystem::Raycast(ScreenOf({-199, -99})), under);
    EXPECT_EQ(UiSystem::Raycast(ScreenOf({199, 99})), top);
    EXPECT_EQ(UiSystem::Raycast(ScreenOf({300, 0})), nullptr) << "outside the rect still misses";
}
