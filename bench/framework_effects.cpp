// The touch ripple's mesh at the phone's full size with every slot running, a ten-page view
// dragged by the pointer (update and draw list, no renderer), and the robot's deals on the
// real board, headless without drawing, at time scales 1 and 20 (deals a second beside the
// time; the target is 10 or more at 20 in draw one).

#include <benchmark/benchmark.h>

#include <numeric>
#include <string>
#include <vector>

#include "BenchApp.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "board/view/RobotPlayer.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UIEmpty.hpp"
#include "framework/UIPageItem.hpp"
#include "framework/UIPageView.hpp"
#include "framework/WaterRipplePostProcess.hpp"
#include "screens/PlayScene.hpp"

namespace {

// Five slots at different stages of their spread, moving on every frame as a ripple does.
void BM_RippleMesh1080x1920(benchmark::State& state) {
    mx::Material m(mx::Material::kWaterRipple);
    RippleMesh mesh;
    float t = 0;
    std::size_t vertices = 0;
    for (auto _ : state) {
        t = t >= 1 ? 0 : t + 1.f / 9;  // a 0.15 s ripple at 60 fps
        for (int i = 0; i < 5; ++i) {
            const float k = std::fmod(t + 0.2f * static_cast<float>(i), 1.f);
            m.SetVector("_Ripple" + std::to_string(i + 1),
                        {0.15f + 0.17f * static_cast<float>(i), 0.2f + 0.15f * static_cast<float>(i), 1 + k, 1 - k});
        }
        const mx::Mesh& out = mesh.Update(m, 1080, 1920);
        vertices = out.vertices.size();
        benchmark::DoNotOptimize(out.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_RippleMesh1080x1920)->Unit(benchmark::kMicrosecond);

// Ten pages with a picture and a caption each, swiped back and forth by the pointer.
void BM_PageViewDragTenPages(benchmark::State& state) {
    benchapp::BenchApp host;
    mx::EventSystem::SetEnabled(true);
    mx::Node* canvas = mx::Node::Create("screen");
    canvas->AddComponent<mx::Canvas>();
    canvas->AddComponent<mx::CanvasScaler>();
    canvas->AddComponent<mx::GraphicRaycaster>();
    mx::Node* v = mx::Node::Create("pages", canvas);
    v->size = {900, 1200};
    v->AddComponent<UIEmpty>();
    v->AddComponent<mx::RectMask>();
    mx::Node* content = mx::Node::Create("content", v);
    content->anchor_min = content->anchor_max = {0, 0.5f};
    content->pivot = {0, 0.5f};
    content->size = {9000, 1200};
    for (int i = 0; i < 10; ++i) {
        mx::Node* p = mx::Node::Create("page_" + std::to_string(i), content);
        p->anchor_min = p->anchor_max = {0, 0.5f};
        p->position = {450.f + 900.f * static_cast<float>(i), 0, 0};
        p->size = {860, 1160};
        p->AddComponent<mx::Image>()->SetColor({0.2f, 0.4f, 0.7f, 1});
        p->AddComponent<UIPageItem>();
        mx::Node* caption = mx::Node::Create("caption", p);
        caption->size = {800, 200};
        auto* label = caption->AddComponent<mx::Label>();
        label->SetText("Page " + std::to_string(i + 1) + " 第" + std::to_string(i + 1) + "页");
        label->SetFontSize(60);
    }
    auto* view = v->AddComponent<UIPageView>();
    view->content = content;
    view->movement_type = mx::MovementType::Elastic;
    view->Init(0);
    host.app->Step(1);
    auto& in = host.app->Input();
    const mx::Vec2 at{540, 960};
    in.Press(at);
    host.app->Step(1);
    int frame = 0;
    for (auto _ : state) {
        // 40 frames left, 40 back: the pages pass through every scale.
        const int phase = frame++ % 80;
        const float x = phase < 40 ? -20.f * static_cast<float>(phase) : -20.f * static_cast<float>(80 - phase);
        in.MoveTo(at + mx::Vec2{x, 0});
        host.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
    in.Release();
    host.app->Step(1);
    state.counters["items"] = static_cast<double>(mx::UiSystem::LastItemCount());
}
BENCHMARK(BM_PageViewDragTenPages)->Unit(benchmark::kMicrosecond);

// Whole robot deals, one seed after another, each on a new play screen.
void BM_RobotDeals(benchmark::State& state) {
    benchapp::BenchApp host;
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    mx::Time::SetTimeScale(static_cast<double>(state.range(0)));
    std::uint64_t seed = 1;
    int moves = 0;
    for (auto _ : state) {
        std::vector<int> deck(52);
        std::iota(deck.begin(), deck.end(), 1);
        mx::Random::Seed(seed++);
        mx::Random::Shuffle(deck.begin(), deck.end());
        GameData::Get().fast_mode_setting = false;
        auto start = SolitaireStart::FromList(deck, false);
        auto* scene = MySceneManager::GetDefault()->Navigation<PlayScene>("play_scene.prefab");
        SolitaireBoard* board = scene ? scene->GetBoard() : nullptr;
        if (!board || !start) {
            state.SkipWithError("no play screen");
            break;
        }
        board->StartBoard(scene, *start, {});
        auto* robot = board->node()->AddComponent<RobotPlayer>();
        bool done = false;
        robot->on_finished = [&](const RobotPlayer::Report& r) {
            done = true;
            moves += r.moves;
        };
        mx::Weak<RobotPlayer> weak(robot);
        while (!done) {
            host.app->Step(1);
            if (RobotPlayer* r = weak.Get(); !done && (!r || r->report().idle > 2)) break;
        }
    }
    mx::Time::SetTimeScale(1);
    state.counters["deals_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves"] = static_cast<double>(moves) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_RobotDeals)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
