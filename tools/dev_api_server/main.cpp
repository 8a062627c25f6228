// The web API's stand-in at the desk: listens on 127.0.0.1 and prints every row it is
// sent. Point the game at it with a "server_config.json" in the data folder:
//     {"ApiServerPath": "http://127.0.0.1:<port>"}

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "support/ApiTestServer.hpp"

namespace {

// Set by the signal handler and polled by the loop in main; atomic because an ordinary variable
// may not be shared with a handler.
std::atomic<bool> g_quit{false};

// Does nothing but set the flag: printing or stopping a server does not belong in a signal
// handler, so main does that after its loop.
void OnSignal(int) {
    g_quit = true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Local web API for desk runs: keeps and prints uploaded table rows"};
    int port = 8787;
    std::string mode_name = "answer";
    int error_code = 1;
    cli.add_option("--port", port, "port on 127.0.0.1 (0: any free one)")->check(CLI::Range(0, 65535));
    cli.add_option("--mode", mode_name, "how to answer")
        ->check(CLI::IsMember({"answer", "empty", "garbage", "http500", "silent"}));
    cli.add_option("--error-code", error_code, "ErrorCode of the answers (1 is success)");
    CLI11_PARSE(cli, argc, argv);

    // The keys must match the names accepted by --mode above; a name allowed there but absent here
    // would make modes.at throw.
    const std::map<std::string, ApiTestServer::Mode> modes = {
        {"answer", ApiTestServer::Mode::Answer},   {"empty", ApiTestServer::Mode::EmptyBody},
        {"garbage", ApiTestServer::Mode::Garbage}, {"http500", ApiTestServer::Mode::Http500},
        {"silent", ApiTestServer::Mode::NoAnswer},
    };

    ApiTestServer server;
    server.SetMode(modes.at(mode_name), error_code);
    server.SetHoldLimit(std::chrono::seconds(60));
    // Mode, hold limit and row callback are set before Start, so the first request already meets
    // them. Rows are flushed at once to show up even when stdout is a pipe.
    server.OnRow([](const std::string& table, const nlohmann::ordered_json& row) {
        std::printf("%s: %s\n", table.c_str(), row.dump().c_str());
        std::fflush(stdout);
    });
    if (!server.Start(port)) {
        std::fprintf(stderr, "dev_api_server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf(
        "dev_api_server: listening on %s (mode %s); put {\"ApiServerPath\": \"%s\"} in "
        "server_config.json of the game's data folder. Ctrl-C stops.\n",
        server.BaseUrl().c_str(), mode_name.c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);
    while (!g_quit) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached about 100 ms after the signal at the latest, the loop's polling step.
    server.Stop();
    return 0;
}
