// The aquarium's screens: the collection book over an aquarium holding every catalogue
// fish (20 of the 45 owned) on a capable phone, scrolled a little each frame (update and
// draw list), and the chooser from the aquarium button's tap to the first frame that draws
// every item's pictures, its thumbnail bundles not loaded before the tap.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameBenchApp.hpp"
#include "aquarium/AquariumsScene.hpp"
#include "aquarium/FishScene.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/AssetbundleHelper.hpp"

namespace {

// Builds the player record's JSON with fish ids 1 to owned, one of each and none placed in the
// aquarium. The comma goes before every entry but the first, so Player(3) lists "1", "2" and "3"
// with no trailing comma, and 0 would give an empty array.
std::string Player(int owned) {
    std::string fishes = "[";
    for (int i = 1; i <= owned; ++i) {
        if (i > 1) fishes += ",";
        fishes += R"({"string_fish": ")" + std::to_string(i) + R"(", "fish_number": 1, "fish_number_aquarium": 0})";
    }
    fishes += "]";
    return R"({"play_install_ticks": 638700000000000000, "play_number": 14, "play_level_tutorial": true,
               "player_level": 4, "play_string_aquarium": "aquarium_001",
               "polymeric_solitaire_results": [{"type": 0, "play_count": 12}],
               "aquarium_datas": [{"string_aquarium": "aquarium_001", "collect_count_view": 40,
                                   "collect_completes": [1, 2, 3], "string_fishes": )" +
           fishes + "}]}";
}

// Gives null when the hub is not open, the path finds no node or the node has no Button, so
// callers need a single check.
mx::Button* BarButton(const char* name) {
    HomeScene* hub = benchapp::Hub();
    mx::Node* n = hub ? hub->node()->Find(std::string("main_canvas/root/bottom_pannel/background/") + name) : nullptr;
    return n ? n->GetComponent<mx::Button>() : nullptr;
}

void BM_CollectionBookOfEveryFishScrolled(benchmark::State& state) {
    benchapp::GameApp game(Player(20));
    if (!game.RunToHub()) {
        state.SkipWithError("the hub did not open");
        return;
    }
    game.app->StepSeconds(2);
    // The fixture aquarium: every fish of the catalogue is the reef's own.
    for (FishConfig& fish : MyAquariumHelper::marivexes) {
        fish.string_aquarium = "aquarium_001";
        fish.isSpecial = false;
    }
    mx::Button* book_button = BarButton("fish_button");
    if (!book_button) {
        state.SkipWithError("no book button");
        return;
    }
    // Runs the button's callback directly, with no pointer press or hit test, so the tap does not
    // depend on where the button lies on screen.
    book_button->onClick.Invoke();
    game.app->StepSeconds(4);  // one card a frame, then their pictures
    FishScene* book = nullptr;
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* b = dynamic_cast<FishScene*>(s)) book = b;
    // Each lookup passes a null on to the next, so the one check below catches a book that did not
    // open as well as a missing view or card layout. Fewer than 45 cards is refused too, because
    // scrolling a partly built book would give a figure that is too low.
    mx::Node* view = book ? book->node()->Find(FishScene::kViewPath) : nullptr;
    auto* scroll = view ? view->GetComponent<mx::ScrollRect>() : nullptr;
    mx::Node* cards = book ? book->content.Get()->Find("normal_layout") : nullptr;
    if (!scroll || !cards || cards->ChildCount() < 45) {
        state.SkipWithError("the book did not build every card");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // Down the book and back up, a little each frame.
        const float t = static_cast<float>(frame++ % 240) / 240.f;
        // One cosine cycle takes 240 frames: the position is 1 at frame 0, 0.5 at frame 60, 0 at
        // frame 120 and back to 0.5 at frame 180. It ends where it began, so the wrap to frame 0
        // makes no jump.
        scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(t * 6.2831853f));
        game.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
    state.counters["cards"] = static_cast<double>(cards->ChildCount());
    state.counters["items"] = static_cast<double>(mx::UiSystem::LastItemCount());
}
BENCHMARK(BM_CollectionBookOfEveryFishScrolled)->Unit(benchmark::kMicrosecond);

// Tells whether the chooser is fully drawn. A null chooser counts as not ready, which lets the
// wait loop call this before the scene exists, and the size test stops a list still being filled
// from passing on its first few items.
bool EveryPictureIn(const AquariumsScene* chooser) {
    if (!chooser || chooser->aquarium_thumbnail_items.size() < MyAquariumHelper::GetAquariumConfigs().size())
        return false;
    for (const auto& weak : chooser->aquarium_thumbnail_items) {
        mx::Node* item = weak.Get();
        if (!item) return false;
        for (const char* part : {"background", "Image"}) {
            // Both parts must have an enabled Image that already holds a sprite; an image still
            // waiting for its picture fails here.
            auto* image = item->Find(part) ? item->Find(part)->GetComponent<mx::Image>() : nullptr;
            if (!image || !image->enabled || !image->GetSprite()) return false;
        }
    }
    return true;
}

void BM_ChooserFromTheTapToItsPictures(benchmark::State& state) {
    benchapp::GameApp game(Player(3));
    if (!game.RunToHub()) {
        state.SkipWithError("the hub did not open");
        return;
    }
    game.app->StepSeconds(2);
    mx::Button* button = BarButton("aquarium_button");
    if (!button) {
        state.SkipWithError("no aquarium button");
        return;
    }
    std::vector<std::string> bundles;
    for (const AquariumConfig& config : MyAquariumHelper::GetAquariumConfigs())
        bundles.push_back(MyAquariumHelper::ThumbnailBundle(config.string_aquarium));
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Unloaded again with the clock stopped before each tap; otherwise only the first
        // iteration would include loading the thumbnails.
        AssetbundleHelper::UnloadAssetBundles(bundles, true);
        state.ResumeTiming();
        button->onClick.Invoke();
        AquariumsScene* chooser = nullptr;
        // Looks up the top scene again after each step, since the cast gives null until the
        // chooser is on top. The wait ends after ten frames at most, so the check is repeated
        // below to tell success from giving up.
        for (int i = 0; i < 10 && !EveryPictureIn(chooser); ++i) {
            game.app->Step(1);
            chooser = dynamic_cast<AquariumsScene*>(MySceneManager::GetDefault()->GetTopScene());
            ++frames;
        }
        // Still on the clock: the measured time includes building the draw list that holds the
        // finished pictures.
        mx::UiSystem::Render(nullptr);
        state.PauseTiming();
        if (!EveryPictureIn(chooser)) {
            state.SkipWithError("the pictures did not come");
            break;
        }
        // Closed and stepped off the clock, so that the next iteration's tap starts from the hub
        // again.
        MySceneManager::GetDefault()->Close(chooser);
        game.app->Step(2);
        state.ResumeTiming();
    }
    // The total is divided by the iteration count: 12 frames over 4 taps is reported as 3.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChooserFromTheTapToItsPictures)->Unit(benchmark::kMillisecond);

}  // namespace
