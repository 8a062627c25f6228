#pragma once
// A libcurl HTTP request behind the engine's WebRequest: a POST of a multipart form
// or of an empty body, http and https only, no redirects, no "Expect: 100-continue".
// Every request has a connect time-out, a total time-out and a cap on the reply size.
// The owner holds it by shared_ptr; destroying a running request drops its transfer.
// The reply body is kept also for HTTP error statuses. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/WebRequest.hpp"

namespace mx {

struct HttpLimits {
    double connect_timeout = 10;            // seconds until the connection stands
    double total_timeout = 30;              // seconds for the whole request
    std::size_t max_reply_bytes = 1 << 20;  // a longer reply fails the request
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
    const HttpLimits& Limits() const { return limits_; }

private:
    friend class HttpClient;
    struct Transfer;

    HttpRequest(std::string url, HttpLimits limits);
    void Fail(std::string error);
    void Finish(int curl_code);  // called by the client when the transfer ends
    void Release();

    std::string url_;
    HttpLimits limits_;
    bool has_form_ = false;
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
