// Work coming back from other threads and bundle downloads: 10,000 callbacks posted from a
// worker and run in one pump; a 5 MB bundle fetched from the local content server through
// the whole download path (address, file to disk with SHA-256, check, rename), polled as a
// tool polls, against a plain libcurl GET of the same file.

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "BenchApp.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/http/HttpClient.hpp"
#include "engine/http/HttpRequest.hpp"
#include "engine/threads/Dispatcher.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/PlatformHelper.hpp"
#include "support/ContentTestServer.hpp"

namespace {

void BM_PumpTenThousandCallbacksFromAWorker(benchmark::State& state) {
    mx::Dispatcher dispatcher;
    std::size_t sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::thread([&] {
            for (int i = 0; i < 10000; ++i) dispatcher.Post([&sum, i] { sum += static_cast<std::size_t>(i); });
        }).join();
        state.ResumeTiming();
        dispatcher.Pump(0);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PumpTenThousandCallbacksFromAWorker)->Unit(benchmark::kMillisecond);

// A 5 MB bundle: one stored entry of random bytes.
std::string FiveMegabyteBundle() {
    std::mt19937 rng(7);
    std::string data(5 << 20, '\0');
    for (auto& c : data) c = static_cast<char>(rng());
    return bundle_test::ZipBytes({{"assets/builds/blob.bin", data}}, false);
}

mx::Routine Wrap(mx::Routine inner, bool* done) {
    co_await inner;
    *done = true;
}

void BM_DownloadFiveMegabyteBundle(benchmark::State& state) {
    benchapp::BenchApp bench;
    ContentTestServer server;
    server.Start();
    const std::string name = "bench_blob.assetbundle";
    const std::string root = PlatformHelper::GetBundleRootPath();
    const std::string bytes = FiveMegabyteBundle();
    server.Put("1.0/" + root + "/" + name, bytes);
    std::ofstream(bench.dir / "server_config.json") << R"({"DownloadServerPath": ")" << server.CdnUrl() << "\"}";
    BehaviourScript* host = BehaviourScript::Host("bench_host");
    for (auto _ : state) {
        bool done = false;
        host->StartRoutine(
            Wrap(AssetbundleHelper::DownloadFromAzure(name, std::make_shared<AssetbundleConfig>(), {}, 0, 0), &done));
        while (!done) {
            mx::HttpClient::Instance().Wait(1);
            bench.app->Step(1);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DownloadFiveMegabyteBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

void BM_PlainCurlGetFiveMegabytes(benchmark::State& state) {
    ContentTestServer server;
    server.Start();
    const std::string bytes = FiveMegabyteBundle();
    server.Put("x/blob.bin", bytes);
    const std::string url = server.BaseUrl() + "/files/x/blob.bin";
    for (auto _ : state) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainCurlGetFiveMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The file step alone (no address, no check), polled the same way: where the time goes.
// Argument 0 writes the file to the data folder, 1 to /dev/null (the hash still runs), so
// the disk's share shows apart.
void BM_FileStepOnlyFiveMegabytes(benchmark::State& state) {
    benchapp::BenchApp bench;
    ContentTestServer server;
    server.Start();
    const std::string bytes = FiveMegabyteBundle();
    server.Put("x/blob.bin", bytes);
    const std::string url = server.BaseUrl() + "/files/x/blob.bin";
    int polls = 0;
    for (auto _ : state) {
        const std::filesystem::path file = state.range(0) ? std::filesystem::path("/dev/null") : bench.dir / "blob.tmp";
        auto r = mx::HttpRequest::Download(url, {}, file);
        r->Send();
        while (!r->IsDone()) {
            mx::HttpClient::Instance().Wait(1);
            ++polls;
        }
    }
    state.counters["polls"] = benchmark::Counter(polls, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FileStepOnlyFiveMegabytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
