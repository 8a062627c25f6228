#pragma once
// A libcurl HTTP request behind the engine's WebRequest: a POST of a multipart form
// or of an empty body, a GET into memory, or a GET straight into a file (opened without
// following a symlink, hashed with SHA-256 as it streams, with progress). http and https
// only, no redirects, no cookie engine, no "Expect: 100-continue".
// Every request has a connect time-out, a total time-out and a cap on the reply size.
// The owner holds it by shared_ptr; destroying a running request drops its transfer.
// The reply body is kept also for HTTP error statuses. Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/WebRequest.hpp"

namespace mx {

struct HttpLimits {
    double connect_timeout = 10;            // seconds until the connection stands
    double total_timeout = 30;              // seconds for the whole request
    std::size_t max_reply_bytes = 1 << 20;  // a longer reply fails the request
    // Below low_speed_bytes a second for low_speed_seconds the transfer is aborted (0: never).
    long low_speed_bytes = 0;
    long low_speed_seconds = 0;

    // A server's short answer: 64 KiB in 30 s.
    static HttpLimits Answer() { return {10, 30, 64 * 1024, 0, 0}; }
    // A file: 64 MiB (a larger Content-Length fails before the body), no total limit but
    // aborted below 1 KiB/s for 30 s.
    static HttpLimits File() { return {10, 6 * 3600, 64u << 20, 1024, 30}; }
};

// One part of a multipart form: a text field when file_name is empty, else a file.
struct FormPart {
    std::string name;
    std::string data;  // bytes
    std::string file_name;
    std::string content_type;  // empty: curl's default for the kind of part
};

class HttpRequest final : public WebRequest {
public:
    static std::shared_ptr<HttpRequest> PostForm(std::string url, std::vector<FormPart> parts,
                                                 HttpLimits limits = {});
    static std::shared_ptr<HttpRequest> PostEmpty(std::string url, HttpLimits limits = {});
    // headers: "Name: value" lines.
    static std::shared_ptr<HttpRequest> Get(std::string url, std::vector<std::string> headers,
                                            HttpLimits limits = HttpLimits::Answer());
    // The body of a 2xx answer goes to `file` (created or truncated; a symlink there fails
    // the request); other answers keep their body in memory as usual. A full disk ends the
    // request with the error "disk full". The caller deletes the file after a failure.
    static std::shared_ptr<HttpRequest> Download(std::string url, std::vector<std::string> headers,
                                                 std::filesystem::path file,
                                                 HttpLimits limits = HttpLimits::File());

    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Starts the transfer; a URL that is not http or https ends the request at once.
    // Sending twice sends once.
    void Send() override;
    bool IsDone() const override { return done_; }
    const WebOutcome& Outcome() const override { return outcome_; }

    // A whole reply arrived, whatever its HTTP status. False for transport errors,
    // time-outs and replies over the cap (their body is dropped).
    bool Completed() const { return completed_; }
    bool TimedOut() const { return timed_out_; }
    // The reply grew past its size cap and was cut off.
    bool OverCap() const { return over_cap_; }
    const std::string& Url() const { return url_; }
    // Download progress 0..1 (0 while the size is unknown).
    float Progress() const;
    std::uint64_t BytesReceived() const { return received_; }
    // A download's SHA-256 of the bytes written (hex), once done with success.
    const std::string& FileSha256() const { return file_sha256_; }
    bool DiskFull() const { return disk_full_; }
    const HttpLimits& Limits() const { return limits_; }

private:
    friend class HttpClient;
    struct Transfer;

    HttpRequest(std::string url, HttpLimits limits);
    void Fail(std::string error);
    void Finish(int curl_code);  // called by the client when the transfer ends
    void Release();
    void CloseFile();
    std::size_t WriteFile(const char* data, std::size_t bytes);

    enum class Method { PostForm, PostEmpty, Get };

    std::string url_;
    HttpLimits limits_;
    Method method_ = Method::PostEmpty;
    std::vector<std::string> headers_;
    std::filesystem::path file_;  // empty: into memory
    int fd_ = -1;
    std::uint64_t received_ = 0;
    double total_ = 0;
    std::string file_sha256_;
    bool disk_full_ = false;
    int write_error_ = 0;
    std::vector<FormPart> parts_;
    std::unique_ptr<Transfer> transfer_;
    WebOutcome outcome_;
    bool sent_ = false;
    bool done_ = false;
    bool completed_ = false;
    bool timed_out_ = false;
    bool over_cap_ = false;
};

}  // namespace mx
