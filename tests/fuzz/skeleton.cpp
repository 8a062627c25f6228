// Skeletons: any text parses or is refused with its file named, and what parses poses and
// meshes on every track at any time without a vertex that is not a number.
#include <stdlib.h>

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "FuzzCheck.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/skeleton/SkeletonData.hpp"

namespace {
// Built once per process in LLVMFuzzerInitialize and shared by all inputs. It is a raw pointer so
// that the exit handler, not static destruction, decides when the app goes down.
mx::App* app = nullptr;
std::shared_ptr<const mx::Sprite> sheet;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mx::log::SetConsole(false);
    char pattern[] = "/tmp/mx-fuzz-skeleton-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    mx::AppOptions options;
    options.headless = true;
    options.data_dir = pattern;
    app = new mx::App(options);
    if (!app->Start()) return 1;
    mx::Destroy(mx::Node::Create("warm_up"));
    app->Step(1);
    // Exit handlers and static destructors run in reverse order of registration, so registering
    // after the first node and frame takes the app down before any statics those created. The
    // sheet goes first, which frees its surface while the app is still up.
    std::atexit([] {
        sheet.reset();
        app->Shutdown();
        delete app;
    });
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 2048, 32, SDL_PIXELFORMAT_RGBA32);
    sheet = std::make_shared<const mx::Sprite>("sheet", std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto skeleton = mx::SkeletonData::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                            "fuzz.skeleton.json", [](std::string_view) { return sheet; });
    if (!skeleton) return 0;
    mx::Node* node = mx::Node::Create("fish");
    auto* art = node->AddComponent<mx::SkeletalGraphic>();
    art->SetSkeletonData(skeleton);
    int track = 0;
    for (const auto& animation : skeleton->Animations()) {
        // Tracks are filled in turn and wrap at kTrackCount, so a skeleton with more animations
        // than tracks also replaces animations already set. The last argument alternates, true for
        // even counts.
        art->SetAnimation(track % mx::SkeletalGraphic::kTrackCount, animation.name, track % 2 == 0);
        ++track;
    }
    // The steps add up: the mesh is checked at 0, 0.01, 0.11, 0.81 and 3.81.
    for (double step : {0.0, 0.01, 0.1, 0.7, 3.0}) {
        art->Step(step);
        for (const mx::UiVertex& v : art->GetMesh().vertices)
            fuzz::Check(std::isfinite(v.position.x) && std::isfinite(v.position.y),
                        "a vertex is not a number");
    }
    art->ClearTracks();
    mx::Destroy(node);
    // One frame runs after the destroy, before the next input creates its own node.
    app->Step(1);
    return 0;
}
