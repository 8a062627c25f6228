// content_server --folder DIR [--port N]
// Serves the build's content folder (<engine version>/<root>/<name>) on 127.0.0.1 the way
// the game's content server answers: GET /cdn/<path> gives {"Url": ".../files/<path>"},
// GET /files/<path> the bytes. A taken port ends it with a message and exit code 3, so
// `make run` goes on without it. Stops on SIGINT or SIGTERM.

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "support/ContentTestServer.hpp"

namespace {
volatile std::sig_atomic_t stop_requested = 0;
void OnSignal(int) {
    stop_requested = 1;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Serves game content bundles on 127.0.0.1"};
    std::string folder;
    int port = 8788;
    cli.add_option("--folder", folder, "the content folder")->required();
    cli.add_option("--port", port, "the port on 127.0.0.1")->check(CLI::Range(1, 65535));
    CLI11_PARSE(cli, argc, argv);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::cerr << "content_server: " << folder << " is not a folder\n";
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    ContentTestServer server;
    server.ServeFolder(folder);
    if (!server.Start(port)) {
        std::cerr << "content_server: port " << port << " on 127.0.0.1 is taken; not serving\n";
        return 3;
    }
    std::cout << "content_server: serving " << folder << " at " << server.CdnUrl() << std::endl;
    while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
