#pragma once
// An HTTP request as the frame loop sees it: Send() starts it without blocking,
// IsDone() is polled once per frame, Outcome() holds the result once done. The
// network implementation lives elsewhere; ScriptedWebRequest stands in for tests
// and is finished by hand or after a number of polls.

#include <optional>
#include <string>

namespace mx {

struct WebOutcome {
    bool success = false;  // transport worked and the server answered 2xx
    long http_code = 0;    // 0 when no answer came
    std::string error;     // what went wrong, empty on success
    std::string body;      // the response body (also on HTTP errors)
};

class WebRequest {
public:
    virtual ~WebRequest() = default;
    virtual void Send() = 0;
    virtual bool IsDone() const = 0;
    virtual const WebOutcome& Outcome() const = 0;
    const std::string& Body() const { return Outcome().body; }
};

class ScriptedWebRequest final : public WebRequest {
public:
    ScriptedWebRequest() = default;
    // Finishes by itself with `outcome` at the polls-th poll after Send() (0 and 1: the first).
    ScriptedWebRequest(WebOutcome outcome, int polls) : planned_(std::move(outcome)), polls_(polls) {}

    void Send() override {
        ++send_count_;
        sent_ = true;
    }
    bool IsDone() const override;
    const WebOutcome& Outcome() const override { return outcome_; }

    // Finishes now with the outcome.
    void Finish(WebOutcome outcome) {
        outcome_ = std::move(outcome);
        done_ = true;
    }
    int SendCount() const { return send_count_; }
    bool Sent() const { return sent_; }

private:
    std::optional<WebOutcome> planned_;
    int polls_ = 0;
    mutable int polls_seen_ = 0;
    mutable WebOutcome outcome_;
    mutable bool done_ = false;
    bool sent_ = false;
    int send_count_ = 0;
};

}  // namespace mx
