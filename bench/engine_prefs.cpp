// Preference store and Base64 costs: opening a 200-key store and reading every key,
// saving after one 256 KB value changed, and a Base64 round trip of 256 KB.
// The store lives under $TMPDIR (or /tmp); point TMPDIR at the disk that matters.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "framework/StringExtension.hpp"

namespace {

namespace fs = std::filesystem;

// Times a preference store on real files, and Base64 on a string in memory. The two store
// benchmarks each make a TempFolder, fill a store there through FillStore and save it before the
// timed loop starts; the folder and its contents go when the benchmark returns. Text supplies
// repeatable contents, so runs can be compared.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "mx-bench-prefs-XXXXXX").string();
        // mkdtemp creates the folder and writes the chosen name over the X's in place, hence the
        // mutable data(). If it fails, path_ stays empty.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string Text(std::size_t size, char seed) {
    std::string s;
    s.reserve(size);
    // The sum is unsigned, so the remainder stays within 0 to 25 even when a seed above 127
    // becomes a negative char. Seed 'a' (97) starts with 97 % 26 = 19, a 't', then 104 % 26 = 0,
    // an 'a'.
    for (std::size_t i = 0; i < size; ++i) s.push_back(static_cast<char>('a' + (seed + i * 7) % 26));
    return s;
}

// Makes 50 integers and 150 strings. BM_OpenAndRead200Keys repeats the i % 4 rule and the key
// prefixes, so change them together.
void FillStore(mx::PreferenceStore& store) {
    for (int i = 0; i < 200; ++i) {
        if (i % 4 == 0) {
            store.SetInt("int_" + std::to_string(i), i * 1000);
        } else {
            store.SetString("key_" + std::to_string(i),
                            StringExtension::TOBase64(Text(300, static_cast<char>(i))));
        }
    }
}

void BM_OpenAndRead200Keys(benchmark::State& state) {
    mx::log::SetConsole(false);
    TempFolder dir;
    {
        // The inner scope ends the writing store before the loop opens the same folder again.
        auto store = mx::PreferenceStore::Open(dir.path());
        FillStore(*store);
        store->Save();
    }
    for (auto _ : state) {
        auto store = mx::PreferenceStore::Open(dir.path());
        std::size_t total = 0;
        for (int i = 0; i < 200; ++i) {
            if (i % 4 == 0) {
                total += static_cast<std::size_t>(store->GetInt("int_" + std::to_string(i)));
            } else {
                total += store->GetString("key_" + std::to_string(i)).size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_OpenAndRead200Keys)->Unit(benchmark::kMillisecond);

void BM_SaveAfterChangingOne256KBValue(benchmark::State& state) {
    mx::log::SetConsole(false);
    TempFolder dir;
    // Declared after dir, so the store is destroyed while its folder still exists.
    auto store = mx::PreferenceStore::Open(dir.path());
    FillStore(*store);
    const std::string values[2] = {Text(256 * 1024, 'a'), Text(256 * 1024, 'b')};
    store->SetString("big", values[0]);
    store->Save();
    int n = 0;
    for (auto _ : state) {
        // n is raised first, so the first pass writes values[1] over the saved values[0], and
        // later passes alternate. Each save therefore has a real change to write.
        store->SetString("big", values[++n % 2]);
        if (!store->Save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveAfterChangingOne256KBValue)->Unit(benchmark::kMillisecond);

void BM_Base64RoundTrip256KB(benchmark::State& state) {
    // Mostly ASCII with some three-byte characters, as saved records look.
    std::string text;
    while (text.size() < 256 * 1024) text += "{\"coins\":1234567,\"name\":\"\xE9\xB1\xBC\xE7\xBC\xB8\"},";
    for (auto _ : state) {
        std::string encoded = StringExtension::TOBase64(text);
        std::string decoded = StringExtension::FromBase64(encoded);
        benchmark::DoNotOptimize(decoded.data());
    }
    // The text is a little over 256 KB, as whole records are appended until the limit is reached,
    // so the rate uses its actual size. A round trip counts those bytes once.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Base64RoundTrip256KB)->Unit(benchmark::kMicrosecond);

}  // namespace
