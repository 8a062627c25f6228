#pragma once
// The process's one libcurl multi handle. Requests add their transfers here; Poll()
// moves every transfer on without blocking and marks finished requests done. The
// frame loop polls once per frame (after input), so a request's result is read on the
// main thread. Made on first use and kept for the whole process. Main thread only.

#include <cstddef>
#include <cstdint>

namespace mx {

class HttpRequest;

class HttpClient {
public:
    static HttpClient& Instance();

    // Moves the running transfers on and finishes those that ended.
    void Poll();
    // Sleeps until some transfer has something to do, at most `milliseconds`, then polls
    // (loops outside the frame loop: tools, tests waiting on a real server).
    void Wait(int milliseconds);
    std::size_t RunningCount() const;

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    friend class HttpRequest;
    HttpClient();
    ~HttpClient() = delete;  // lives until the process ends

    bool Add(HttpRequest* request, void* easy);
    void Remove(void* easy);

    void* multi_ = nullptr;
    std::size_t running_ = 0;
    bool polling_ = false;
    std::uint64_t hook_generation_ = 0;
};

}  // namespace mx
