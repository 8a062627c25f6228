// Saving and loading the player record: serialise, Base64 and SetString; then GetString,
// decode, parse and read. A record of 10 aquariums with 10 fish each (100 fish), and one
// with 100 fish each for headroom.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "framework/PlayerPrefsHelper.hpp"
#include "framework/Serializer.hpp"

namespace {

// Makes a preference store in a temporary folder the current one for as long as the object lives,
// so both benchmarks declare it before they touch the player record's preference.
struct Store {
    Store() {
        char pattern[] = "/tmp/mx_bench_gamedataXXXXXX";
        dir = mkdtemp(pattern) ? pattern : std::filesystem::temp_directory_path();
        store = mx::PreferenceStore::Open(dir);
        mx::PreferenceStore::SetCurrent(store.get());
        mx::log::SetConsole(false);
    }
    ~Store() {
        // The current pointer is cleared before the store it refers to is destroyed, and the
        // folder goes last. The error_code overload keeps a failed removal from throwing out of
        // the destructor.
        mx::PreferenceStore::SetCurrent(nullptr);
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<mx::PreferenceStore> store;
};

GameData Record(int fish_per_aquarium) {
    GameData data = GameData::LoadString("");
    // Starts from an empty list whatever the default record held, so the ten tanks added below are
    // the only ones.
    data.aquarium_datas.emplace();
    for (int a = 0; a < 10; ++a) {
        AquariumData& tank = data.aquarium_datas->emplace_back("aquarium_" + std::to_string(a));
        for (int f = 0; f < fish_per_aquarium; ++f) {
            // Ids stay distinct across tanks while a tank has at most 1000 fish: tank 3, fish 7
            // gives "3007", with fish_number 4 and fish_number_aquarium 1.
            FishData& fish = tank.GetFishData(std::to_string(a * 1000 + f));
            fish.fish_number = 1 + f % 4;
            fish.fish_number_aquarium = f % 2;
        }
        tank.gashapon_fishes = {"1", "2", "3", "4", "5", "6"};
        tank.collect_completes = std::vector<int>{1, 2};
    }
    for (int i = 0; i < 20; ++i)
        data.solitaire_results.push_back(SolitaireResult{i, i % 2 == 0, true, 80, 200, 4000});
    data.booster_configs = {{"booster_coins", 12345}, {"booster_shell", 67}};
    data.battle_pass_data.emplace().item_datas.resize(30);
    return data;
}

void BM_GameDataSave(benchmark::State& state) {
    Store store;
    const GameData data = Record(static_cast<int>(state.range(0)));
    for (auto _ : state) PlayerPrefsHelper::SetString(GameData::kPreferenceKey, serializer::ToJsonText(data));
    // Serialised once more outside the timed loop, so the size figure adds nothing to the measured
    // time.
    state.counters["json_bytes"] = static_cast<double>(serializer::ToJsonText(data).size());
}
BENCHMARK(BM_GameDataSave)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GameDataLoad(benchmark::State& state) {
    Store store;
    // Written once before the loop, so building and saving the record stay out of the load time.
    PlayerPrefsHelper::SetString(GameData::kPreferenceKey,
                                 serializer::ToJsonText(Record(static_cast<int>(state.range(0)))));
    for (auto _ : state) {
        GameData data = GameData::LoadString(PlayerPrefsHelper::GetString(GameData::kPreferenceKey));
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_GameDataLoad)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
