// Asset lookups across loaded bundles, and template copies.
// Targets: a lookup among 5 bundles of 2,000 entries under 1 us; a 200-node instantiate
// under 0.5 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"
#include "engine/TemplateRegistry.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"

namespace {

// Generates its own data in memory: five zip bundles of CSV entries for the two lookup benchmarks,
// and a JSON scene for the instantiate one. The lookup benchmarks share the bundles, which stay
// loaded once the first of them has run; the early return keeps the second from adding them again.
// That test looks for any loaded bundle, not for these five. The instantiate benchmark needs no
// bundles and clears the scene after each copy.
void LoadFiveBundles() {
    if (!mx::AssetBundles::GetAllLoadedAssetBundles().empty()) return;
    mx::log::SetConsole(false);
    for (int b = 0; b < 5; ++b) {
        bundle_test::Entries entries;
        for (int i = 0; i < 2000; ++i) {
            entries.emplace_back("assets/builds/b" + std::to_string(b) + "/folder" + std::to_string(i % 20) +
                                     "/table_" + std::to_string(b) + "_" + std::to_string(i) + ".csv",
                                 "a,b,c\n");
        }
        mx::AssetBundles::LoadFromMemory(bundle_test::ZipBytes(entries, false),
                                         "bench" + std::to_string(b) + ".assetbundle");
    }
}

// A name held only by the last bundle: every bundle before it is asked first. The asset is
// cached after the first call, as tables are in the game.
void BM_GetAssetInLastOfFiveBundles(benchmark::State& state) {
    LoadFiveBundles();
    // Bundle 4 is loaded last, and this is its final entry: i = 1999, in folder 1999 % 20 = 19.
    // The name leaves out both folder and extension.
    const std::string name = "table_4_1999";
    benchmark::DoNotOptimize(LoaderHelper::GetAsset<mx::TextAsset>(name));
    for (auto _ : state) benchmark::DoNotOptimize(LoaderHelper::GetAsset<mx::TextAsset>(name));
}
BENCHMARK(BM_GetAssetInLastOfFiveBundles);

// The generated paths use the folders b0 to b4, so none of them can match this one and the search
// ends without a hit.
void BM_ContainsFullPathMiss(benchmark::State& state) {
    LoadFiveBundles();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoaderHelper::IsAssetInMemory("assets/builds/none/missing.csv"));
}
BENCHMARK(BM_ContainsFullPathMiss);

class BenchImage : public mx::Component {
public:
    mx::Color color;
    mx::Node* target = nullptr;
};

// With the root this gives 1 + 10 + 10 * 19 = 201 nodes. Item names repeat from panel to panel,
// but panel names are unique, so a ref names a single node.
std::string TwoHundredNodes() {
    // 10 panels of 19 items, each with an image pointing back at its panel.
    std::string children;
    for (int p = 0; p < 10; ++p) {
        std::string items;
        for (int i = 0; i < 19; ++i) {
            // Empty only before the first item, so commas fall between items and none trails,
            // which JSON forbids.
            if (!items.empty()) items += ",";
            items +=
                R"({"name": "item)" + std::to_string(i) +
                R"(", "rect": {"position": [1, 2], "size": [50, 50]}, "components": [{"type": "BenchImage", )" +
                R"("color": [1, 0.5, 0.25, 1], "target": {"ref": "panel)" + std::to_string(p) + R"("}}]})";
        }
        if (!children.empty()) children += ",";
        children += R"({"name": "panel)" + std::to_string(p) + R"(", "children": [)" + items + "]}";
    }
    return R"({"components": [{"type": "BenchImage"}], "children": [)" + children + "]}";
}

void BM_Instantiate200Nodes(benchmark::State& state) {
    mx::log::SetConsole(false);
    // The type name and property keys here must match those written by TwoHundredNodes.
    mx::TemplateRegistry::Register<BenchImage>("BenchImage")
        .Property("color", [](BenchImage& c, const mx::TemplateValue& v) { c.color = v.ToColor(); })
        .Property("target", [](BenchImage& c, const mx::TemplateValue& v) { c.target = v.Ref(); });
    auto t = mx::Template::Parse(TwoHundredNodes(), "bench_scene");
    if (!t || t->NodeCount() < 200) {
        state.SkipWithError("template did not parse");
        return;
    }
    for (auto _ : state) {
        mx::Node* copy = t->Instantiate();
        benchmark::DoNotOptimize(copy);
        // Clearing the scene is kept out of the timing, and doing it on each pass stops copies
        // from piling up.
        state.PauseTiming();
        mx::Scene::DestroyAll();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(t->NodeCount());
}
BENCHMARK(BM_Instantiate200Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
