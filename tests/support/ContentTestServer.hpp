#pragma once
// A local content server on 127.0.0.1 (a free port or a given one), served from its own
// threads. GET /cdn/<ver>/<root>/<name> answers {"Url": "<base>/files/<ver>/<root>/<name>",
// "url": the same}; GET /files/<path> sends the file's bytes with their Content-Length.
// Files come from a folder (the build's content) and from Put. Each bundle name can be
// given a mode for its next answers (a count, then back to Ok), so tests script failures.
// Every request's path and headers are recorded. Used by the tests, the benchmarks and
// tools/content_server.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class ContentTestServer {
public:
    enum class Mode {
        Ok,
        EmptyUrl,      // address answer {"Url": ""}
        Http500,       // address answer HTTP 500
        EmptyBody,     // address answer 200 with no body
        Html,          // address answer 200 with an HTML page
        NotFound,      // the file answers 404
        Truncated,     // the file's Content-Length in full, half the bytes, then the connection drops
        Corrupt,       // the right length, bytes flipped
        HashMismatch,  // another, well-formed body (a zip that is not this bundle)
        Slow,          // the file in small pieces with a pause between them
        FileUrl,       // "Url" is a file:// address
        OtherHost,     // "Url" is plain http to a host that is not this machine
    };

    struct Request {
        std::string path;
        std::map<std::string, std::string> headers;
    };

    ContentTestServer();
    ~ContentTestServer();
    ContentTestServer(const ContentTestServer&) = delete;
    ContentTestServer& operator=(const ContentTestServer&) = delete;

    bool Start(int port = 0);
    void Stop();
    int Port() const { return port_; }
    std::string BaseUrl() const;  // "http://127.0.0.1:<port>"
    std::string CdnUrl() const { return BaseUrl() + "/cdn"; }

    // Files below the folder answer as <ver>/<root>/<name> paths relative to it.
    void ServeFolder(std::filesystem::path folder);
    // One file at "<ver>/<root>/<name>" (replaces what the folder holds there).
    void Put(const std::string& path, std::string bytes);
    // The mode of every request naming this bundle file name, for the next `times`
    // answers (-1: until changed).
    void SetMode(const std::string& name, Mode mode, int times = -1);
    // Slow mode: bytes per piece and the pause after each.
    void SetSlowPace(std::size_t bytes, std::chrono::milliseconds pause);

    std::vector<Request> Requests() const;
    // Requests whose path ends with "/" + name, under /cdn or /files.
    int CountFor(const std::string& prefix, const std::string& name) const;
    void ClearRequests();

private:
    struct Rule {
        Mode mode = Mode::Ok;
        int times = -1;
    };
    Mode TakeMode(const std::string& name, bool address);
    bool Lookup(const std::string& path, std::string& bytes) const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    std::map<std::string, std::string> files_;
    std::map<std::string, Rule> rules_;
    std::vector<Request> requests_;
    std::size_t slow_bytes_ = 4096;
    std::chrono::milliseconds slow_pause_{20};
};
