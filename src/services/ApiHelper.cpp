/*
 * Sends the API's POST calls and keeps a set of the ones under way. Both kinds of HttpPost end in
 * Post, each with its own handler for the finished request: the raw one wraps its callback here,
 * the decoding one lives in the header. Post enters an identity in the set before it sends and
 * takes it out when the request finishes or cannot be started, and that set is what refuses a
 * repeat.
 */
#include "services/ApiHelper.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

#include "framework/StringExtension.hpp"

namespace {

// What the server said, or why it said nothing: the API's own code above it is not HTTP's.
std::string HttpStatusText(const mx::HttpRequest& reply) {
    // The specific causes are tested before the code, so a time-out or an oversized reply is
    // logged as such whatever code the outcome holds.
    if (reply.TimedOut()) return "no status: time-out";
    if (reply.OverCap()) return "no status: over the size cap";
    const mx::WebOutcome& outcome = reply.Outcome();
    if (outcome.http_code == 0)
        return "no status: " + (outcome.error.empty() ? std::string("no answer") : outcome.error);
    return std::to_string(outcome.http_code);
}

}  // namespace

void ApiHelper::HttpPost(const std::string& apiUrl, std::optional<int> cmd,
                         const std::optional<ProtoBytes>& protoBytes, RawCallback callback) {
    Post(apiUrl, cmd, protoBytes, false, [callback = std::move(callback)](const mx::HttpRequest& request) {
        // The HTTP code is not tested here: a completed request with an empty body is reported as
        // a failure.
        const bool arrived = request.Completed() && !request.Body().empty();
        if (callback) {
            if (arrived) {
                callback(true, request.Body());
            } else {
                callback(false, std::nullopt);
            }
        }
        // The raw call has no API error code to log, so the HTTP code stands in for it.
        return static_cast<int>(request.Outcome().http_code);
    });
}

void ApiHelper::Post(const std::string& apiUrl, std::optional<int> cmd,
                     const std::optional<ProtoBytes>& protoBytes, bool warnRepeat, ReplyHandler handle) {
    // Command 103 with a payload of serial 7 gives "Post_<url>_103_7". The serial stands for the
    // payload object, so its bytes are not compared.
    std::string identity = cmd ? fmt::format("Post_{}_{}", apiUrl, *cmd) : "Post_" + apiUrl;
    if (protoBytes) identity += fmt::format("_{}", protoBytes->Serial());
    if (_runningApiCall.contains(identity)) {
        if (warnRepeat) mx::log::Warning("HttpPost " + identity + " asked again while still under way");
        return;
    }
    _runningApiCall.insert(identity);
    const int id = RequestId();
    try {
        // Without a command the second part is empty and PathCombine skips it, so the URL gets no
        // trailing slash.
        const std::string url = PathCombine({apiUrl, cmd ? std::to_string(*cmd) : std::string()});
        std::shared_ptr<mx::HttpRequest> request;
        std::string args;
        if (protoBytes) {
            request = mx::HttpRequest::PostForm(
                url,
                {{"requestId", std::to_string(id), "", ""},
                 {"args", protoBytes->Bytes(), "args.dat", "application/octet-stream"}},
                limits);
            // Base64 is only for the log lines; the form carries the raw bytes.
            args = StringExtension::TOBase64(protoBytes->Bytes());
        } else {
            request = mx::HttpRequest::PostEmpty(url, limits);
        }
        mx::log::Info("*********Api Call**********");
        mx::log::Infof("*RequestId={}", id);
        mx::log::Infof("*Url      ={}", url);
        mx::log::Infof("*Args     ={}", args);
        mx::log::Info("***************************");

        // Everything the log needs is captured by value, because the locals of Post are gone when
        // the reply comes.
        auto onDone = [this, identity, id, url, args, handle = std::move(handle)](mx::WebRequest& done) {
            // Taken out before the handler runs, so that a callback may send the same call again
            // at once.
            _runningApiCall.erase(identity);
            auto& reply = static_cast<mx::HttpRequest&>(done);
            if (reply.TimedOut()) {
                mx::log::Warningf("[Api] HttpPost {} timed out after {} s", identity,
                                  reply.Limits().total_timeout);
            }
            const int status = handle ? handle(reply) : 0;
            mx::log::Info("*********Api Result********");
            mx::log::Infof("*RequestId ={}", id);
            mx::log::Infof("*Url       ={}", url);
            mx::log::Infof("*Args      ={}", args);
            mx::log::Infof("*StatusCode={}", status);
            mx::log::Infof("*HttpStatus={}", HttpStatusText(reply));
            mx::log::Info("***************************");
        };
        // The routine belongs to this component: destroying it drops the request.
        if (!StartRoutine(
                StartWebRequest(request, std::function<void(mx::WebRequest&)>(std::move(onDone))))) {
            // Thrown to reach the catch below, which frees the identity; otherwise the same call
            // would be refused from then on.
            throw std::runtime_error("the API host is not active");
        }
    } catch (const std::exception& e) {
        _runningApiCall.erase(identity);
        mx::log::Errorf("[Api] HttpPost {} not sent: {}", identity, e.what());
    }
}

// {"x/", "", "\b\c/", "103"} gives "x/b/c/103": slashes inside a part stay, only those at its ends
// go.
std::string ApiHelper::PathCombine(const std::vector<std::string>& paths) {
    std::string out;
    for (std::string part : paths) {
        if (part.empty()) continue;
        for (char& c : part) {
            if (c == '\\') c = '/';
        }
        const auto first = part.find_first_not_of('/');
        if (first == std::string::npos) continue;  // only slashes: nothing left to join
        const auto last = part.find_last_not_of('/');
        // For "/ab/" first is 1 and last is 2, so two characters are kept.
        part = part.substr(first, last - first + 1);
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

int ApiHelper::RequestId() {
    std::lock_guard lock(RequestLock);
    // Incremented and read under one lock, so two threads cannot get the same number.
    return ++_requestId;
}

void ApiHelper::ResetForTests() {
    std::lock_guard lock(RequestLock);
    // The next id is 1 again. Identities in flight belong to the instance and are left alone.
    _requestId = 0;
    limits = mx::HttpLimits{};
}
