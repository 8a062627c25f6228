// A settled screen stack: a base screen with three dialogs over the dimming layer, after
// every effect has ended. Measures a frame's update, layout and draw submission (to no
// target, then through the software renderer at 540x960) and checks that a steady frame
// rebuilds no mesh, glyph or texture.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "BenchApp.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Template.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiComponents.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/SceneTemplateTypes.hpp"

namespace {

mx::Node* Screen(const std::string& file) {
    std::ifstream in(std::filesystem::path(MX_SOURCE_DIR) / "tests/framework/fixtures" / file);
    std::stringstream text;
    text << in.rdbuf();
    auto t = mx::Template::Parse(text.str(), file);
    return t ? t->Instantiate() : nullptr;
}

// A headless app on a temporary folder holding the settled stack; removed afterwards.
struct StackApp : benchapp::BenchApp {
    explicit StackApp(bool offscreen) : BenchApp(offscreen) {
        mx::RegisterUiComponents();
        SceneTemplateTypes::Register();
        MySceneManager* m = MySceneManager::GetDefault();
        const SceneEffect in = &SceneEffects::ScaleFadeInEffect;
        m->Navigation<BaseScene>(Screen("base_screen.prefab"), in, {}, BackgroundHelper::default_gray_color);
        for (const char* dialog : {"dialog_a.prefab", "dialog_b.prefab", "dialog_a.prefab"})
            m->Popup<BaseScene>(Screen(dialog), in, {}, {}, BackgroundHelper::default_gray_color);
        app->StepSeconds(2);
    }
};

struct Rebuilds {
    std::size_t meshes = mx::Graphic::RebuildCount();
    std::size_t glyphs = mx::Font::RasterisedCount();
    std::size_t textures = mx::TextureCache::CreatedCount();
    bool Same() const {
        return meshes == mx::Graphic::RebuildCount() && glyphs == mx::Font::RasterisedCount() &&
               textures == mx::TextureCache::CreatedCount();
    }
};

void BM_SettledStackFrame(benchmark::State& state) {
    StackApp stack(false);
    mx::UiSystem::Render(nullptr);
    const Rebuilds before;
    for (auto _ : state) {
        stack.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
    if (!before.Same()) state.SkipWithError("a steady frame rebuilt a mesh, glyph or texture");
    state.counters["items"] = static_cast<double>(mx::UiSystem::LastItemCount());
}
BENCHMARK(BM_SettledStackFrame)->Unit(benchmark::kMicrosecond);

void BM_SettledStackSoftware540x960(benchmark::State& state) {
    StackApp stack(true);
    stack.app->Step(1);
    const Rebuilds before;
    for (auto _ : state) stack.app->Step(1);
    if (!before.Same()) state.SkipWithError("a steady frame rebuilt a mesh, glyph or texture");
    state.counters["draw_calls"] = static_cast<double>(mx::UiSystem::LastDrawCalls());
}
BENCHMARK(BM_SettledStackSoftware540x960)->Unit(benchmark::kMillisecond);

}  // namespace
