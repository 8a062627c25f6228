// Templates: any text parses or is refused, and what parses instantiates, with every
// component type the game registers, in a headless app.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/GameTypes.hpp"
#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"

namespace {
mx::App* app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mx::log::SetConsole(false);
    char pattern[] = "/tmp/mx-fuzz-template-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    mx::AppOptions options;
    options.headless = true;
    options.data_dir = pattern;
    app = new mx::App(options);
    if (!app->Start()) return 1;
    // The scene's statics exist from the first node on; the app must go down before they
    // do, so its exit handler is registered after them.
    mx::Destroy(mx::Node::Create("warm_up"));
    app->Step(1);
    std::atexit([] {
        app->Shutdown();
        delete app;
    });
    GameTypes::Register();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto t = mx::Template::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!t) return 0;
    mx::Node* copy = t->Instantiate();
    app->Step(1);
    mx::Destroy(copy);
    app->Step(1);
    return 0;
}
