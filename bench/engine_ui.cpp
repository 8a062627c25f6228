// The UI's per-frame cost on a settled screen stack: a base screen with a list, three
// dialogs over a dimming layer. Once to a null target (update, layout, mesh and vertex
// work, no submission) and once through the software renderer at 540x960. A steady frame
// must rebuild no mesh, glyph or texture; the run fails when one does.

#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.hpp"
#include "BenchApp.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiSystem.hpp"

namespace {

using benchapp::BenchApp;

// Builds screens in code and times whole frames of them. Canvas makes the top node of a screen,
// Panel and Text add an image or label node below a parent, and ButtonWithText joins the two;
// BuildStack and BuildTwoHundred lay out the scenes with these. A benchmark with a scene creates
// its BenchApp first, builds, and steps a few frames so that first-time work is over before it
// reads any counter. The null-target runs call UiSystem::Render themselves, while the software
// runs leave drawing to Step.
mx::Node* Canvas(const std::string& name, int order) {
    mx::Node* n = mx::Node::Create(name);
    n->AddComponent<mx::Canvas>()->sorting_order = static_cast<std::int16_t>(order);
    n->AddComponent<mx::CanvasScaler>();
    n->AddComponent<mx::GraphicRaycaster>();
    n->AddComponent<mx::CanvasGroup>();
    return n;
}

mx::Image* Panel(mx::Node* parent, const std::string& name, mx::Vec2 at, mx::Vec2 size, mx::Color color) {
    mx::Node* n = mx::Node::Create(name, parent);
    n->position = {at.x, at.y, 0};
    n->size = size;
    auto* img = n->AddComponent<mx::Image>();
    img->SetColor(color);
    return img;
}

// The node's position is left at its default, so a caller that wants the label elsewhere moves the
// node afterwards, as BuildStack does with the dialog title.
mx::Label* Text(mx::Node* parent, const std::string& text, mx::Vec2 size, int font_size) {
    mx::Node* n = mx::Node::Create("label", parent);
    n->size = size;
    auto* l = n->AddComponent<mx::Label>();
    l->SetText(text);
    l->SetFontSize(font_size);
    l->SetAlignment(mx::TextAnchor::MiddleCenter);
    return l;
}

// Adds exactly two nodes, the image and its label; BuildTwoHundred counts on that. The outline
// goes on the label's node, so it applies to the text and not to the button image.
void ButtonWithText(mx::Node* parent, const std::string& name, mx::Vec2 at, const std::string& text,
                    bool outline) {
    mx::Image* img = Panel(parent, name, at, {300, 110}, {0.2f, 0.6f, 0.3f, 1});
    img->node()->AddComponent<mx::Button>();
    mx::Label* label = Text(img->node(), text, {280, 100}, 44);
    if (outline) label->node()->AddComponent<mx::Outline>();
}

void BuildStack() {
    mx::Node* base = Canvas("hub", 2800);
    mx::Node* root = mx::Node::Create("root", base);
    root->size = {1080, 1920};
    Panel(root, "background", {0, 0}, {1080, 1920}, {0.1f, 0.3f, 0.5f, 1});
    // i % 2 picks the column and the integer division i / 2 the row: button 5 lands at x = 250, y
    // = 700 - 150 * 2 = 400. The captions alternate so that both Latin and Chinese glyphs are in
    // use.
    for (int i = 0; i < 8; ++i)
        ButtonWithText(root, "button" + std::to_string(i), {i % 2 ? 250.f : -250.f, 700.f - 150.f * (i / 2)},
                       i % 2 ? "Play 开始" : "Store", false);
    mx::Image* view = Panel(root, "list", {0, -500}, {900, 600}, {0, 0, 0, 0.3f});
    view->node()->AddComponent<mx::RectMask>();
    auto* scroll = view->node()->AddComponent<mx::ScrollRect>();
    mx::Node* content = mx::Node::Create("content", view->node());
    // 2400 is 20 rows at a pitch of 120. With the pivot on the top edge, y = 300, half the list's
    // height of 600, lines the content's top up with the top of the list, so it starts unscrolled.
    content->size = {900, 2400};
    content->pivot = {0.5f, 1};
    content->position = {0, 300, 0};
    scroll->content = content;
    for (int i = 0; i < 20; ++i) {
        // Row 0 sits at -60 and row 19 at -2340, half a pitch inside either end of the content.
        // Rows are 110 high, which leaves gaps of 10. A change to the row count or pitch needs a
        // new content height.
        mx::Image* row = Panel(content, "row" + std::to_string(i), {0, -60.f - 120.f * i}, {880, 110},
                               {0.9f, 0.9f, 0.9f, 1});
        Text(row->node(), "Deal " + std::to_string(i + 1) + " 已完成", {860, 100}, 36);
    }
    mx::Node* dim = Canvas("dimming", 3660);
    Panel(dim, "Background", {0, 0}, {1080, 1920}, {0, 0, 0, 0.8f});
    for (int d = 0; d < 3; ++d) {
        // The orders come out as 3100, 3400 and 3100 + 600 + 50 = 3750. The extra 50 lifts the
        // last dialog above the dimming canvas at 3660, while the first two stay below it.
        mx::Node* dialog = Canvas("dialog" + std::to_string(d), 3100 + 300 * d + (d == 2 ? 50 : 0));
        mx::Node* droot = mx::Node::Create("root", dialog);
        mx::Image* frame = Panel(droot, "frame", {0, 100.f * d}, {860, 900}, {1, 1, 1, 1});
        mx::Label* title = Text(frame->node(), "Settings 设置", {800, 120}, 60);
        title->node()->position = {0, 350, 0};
        mx::Label* body =
            Text(frame->node(), "A longer line of body text that wraps over two or three lines here.",
                 {760, 300}, 40);
        body->SetAlignment(mx::TextAnchor::UpperLeft);
        ButtonWithText(frame->node(), "ok", {-200, -330}, "OK 确定", true);
        ButtonWithText(frame->node(), "cancel", {200, -330}, "Cancel", true);
    }
}

// A snapshot of running totals: the member initialisers read the counters when an object is made,
// so where a Counts is declared decides what it holds. The defaulted comparison covers every
// field, including any added later.
struct Counts {
    std::size_t meshes = mx::Graphic::RebuildCount();
    std::size_t glyphs = mx::Font::RasterisedCount();
    std::size_t uploads = mx::Font::UploadCount();
    std::size_t textures = mx::TextureCache::CreatedCount();
    bool operator==(const Counts&) const = default;
};

void BM_UiStackNullTarget(benchmark::State& state) {
    BenchApp b(false);
    BuildStack();
    b.app->Step(3);
    // Rendering once before the snapshot keeps the first build of meshes and glyphs out of the
    // comparison.
    mx::UiSystem::Render(nullptr);
    Counts before;
    for (auto _ : state) {
        b.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
    // Counts{} reads the totals again here, after the loop, so one rebuild in any timed frame is
    // enough to fail the run.
    if (!(Counts{} == before)) state.SkipWithError("a steady frame rebuilt a mesh, glyph or texture");
    state.counters["graphics"] = static_cast<double>(mx::UiSystem::LastItemCount());
}
BENCHMARK(BM_UiStackNullTarget)->Unit(benchmark::kMicrosecond);

// A screen of 200 nodes with 40 buttons (images with labels) and a canvas group, idle and
// with the pointer moving over it every frame: heap allocations per frame beside the time.
void BuildTwoHundred() {
    mx::Node* base = Canvas("screen", 2800);
    mx::Node* root = mx::Node::Create("root", base);
    root->size = {1080, 1920};
    // The count stands at 84 after the background and the 40 buttons, so the last loop adds 116
    // small panels to reach 200.
    int nodes = 3;
    Panel(root, "background", {0, 0}, {1080, 1920}, {0.1f, 0.3f, 0.5f, 1});
    ++nodes;
    for (int i = 0; i < 40; ++i) {
        // Five columns by eight rows: button 7 is in column 2, row 1, at x = 0, y = 600. Buttons
        // are 300 wide at a pitch of 200, so neighbours in a row overlap.
        ButtonWithText(root, "button" + std::to_string(i),
                       {-400.f + 200.f * static_cast<float>(i % 5), 800.f - 200.f * static_cast<float>(i / 5)},
                       "Go", false);
        nodes += 2;
    }
    // Only ten different x values, -450 to 360, share one y, so panel 10 lies exactly over panel 0
    // and the translucent squares stack up.
    for (int i = 0; nodes < 200; ++i, ++nodes)
        Panel(root, "deco" + std::to_string(i), {static_cast<float>(i % 10) * 90.f - 450.f, -900.f}, {40, 40},
              {1, 1, 1, 0.5f});
}

void BM_TwoHundredNodes(benchmark::State& state) {
    BenchApp b(false);
    BuildTwoHundred();
    b.app->Step(3);
    mx::UiSystem::Render(nullptr);
    // The benchmark argument picks the run: 0 leaves the pointer alone, 1 moves it each frame.
    const bool moving = state.range(0) != 0;
    // Placing the pointer and stepping again before the allocation count is read keeps the cost of
    // its first arrival out of the average.
    if (moving) b.app->Input().MoveTo({540, 960});
    b.app->Step(2);
    mx::UiSystem::Render(nullptr);
    int i = 0;
    const long before = benchalloc::Allocations();
    for (auto _ : state) {
        // x runs from 300 to 699 and then jumps back to 300, so the pointer keeps crossing buttons
        // however many iterations are run.
        if (moving) b.app->Input().MoveTo({300.f + static_cast<float>(i++ % 400), 900});
        b.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
    // An average over the timed frames. It is only reported, and allocations do not fail this run.
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["graphics"] = static_cast<double>(mx::UiSystem::LastItemCount());
}
BENCHMARK(BM_TwoHundredNodes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The app's own clear and present at that size, for comparison.
void BM_EmptySoftware540(benchmark::State& state) {
    BenchApp b(true);
    for (auto _ : state) b.app->Step(1);
}
BENCHMARK(BM_EmptySoftware540)->Unit(benchmark::kMillisecond);

void BM_UiStackSoftware540(benchmark::State& state) {
    BenchApp b(true);
    if (!b.app->Renderer()) {
        state.SkipWithError("no software renderer");
        return;
    }
    BuildStack();
    b.app->Step(3);
    Counts before;
    // Nothing calls Render here, since Step draws through the app's own renderer; that is why the
    // run is skipped when there is none.
    for (auto _ : state) b.app->Step(1);
    if (!(Counts{} == before)) state.SkipWithError("a steady frame rebuilt a mesh, glyph or texture");
    state.counters["draw_calls"] = static_cast<double>(mx::UiSystem::LastDrawCalls());
}
BENCHMARK(BM_UiStackSoftware540)->Unit(benchmark::kMillisecond);

}  // namespace
