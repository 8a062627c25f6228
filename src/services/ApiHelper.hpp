#pragma once
// The client of the game's web API: one kind of call, a POST of a multipart form
// ("requestId" and the record bytes as "args") answered by a record with an error code.
// Calls are numbered, an identical call in flight is refused, and the reply reaches one
// callback on the main thread. The component hosts the running requests: destroying
// it drops them without calling back. Every request has time-outs and a reply cap
// (`limits`; tests shorten them).

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.hpp"
#include "engine/http/HttpRequest.hpp"
#include "framework/SingletonBehaviour.hpp"
#include "services/ProtoData.hpp"
#include "services/ProtoDataUtility.hpp"

class ApiHelper : public SingletonBehaviour<ApiHelper> {
public:
    static constexpr std::string_view TypeName = "ApiHelper";

    template <IResponse T>
    using ReplyCallback = std::function<void(bool, const std::optional<T>&)>;
    using RawCallback = std::function<void(bool, const std::optional<std::string>&)>;

    // Sends the call and reports (reply.ErrorCode == 1, reply) once a reply decodes,
    // (false, nothing) for network errors, time-outs, empty and undecodable replies.
    // A call identical to one in flight (same URL, command and payload object) is
    // refused with a warning and never calls back.
    template <IResponse T>
    void HttpPost(const std::string& apiUrl, std::optional<int> cmd,
                  const std::optional<ProtoBytes>& protoBytes, ReplyCallback<T> callback) {
        Post(apiUrl, cmd, protoBytes, true, [callback = std::move(callback)](const mx::HttpRequest& request) {
            return Decode<T>(request, callback);
        });
    }
    // The same call without decoding: (true, body) when a reply body arrived, else
    // (false, nothing). A call in flight is refused silently.
    void HttpPost(const std::string& apiUrl, std::optional<int> cmd,
                  const std::optional<ProtoBytes>& protoBytes, RawCallback callback);

    // Joins URL parts: empty parts are skipped, backslashes become slashes, each part
    // loses its leading and trailing slashes, the rest are joined with "/".
    static std::string PathCombine(const std::vector<std::string>& paths);
    // The next request id: 1 for the first of a process. Any thread.
    static int RequestId();

    // Time-outs and reply cap of every request sent from now on.
    static inline mx::HttpLimits limits{};
    // What a new process starts with (request ids, limits); for test harnesses.
    static void ResetForTests();

    // Identities of the calls in flight.
    const std::set<std::string>& RunningCalls() const { return _runningApiCall; }

private:
    // Handles a finished request and returns the status to log.
    using ReplyHandler = std::function<int(const mx::HttpRequest&)>;

    void Post(const std::string& apiUrl, std::optional<int> cmd, const std::optional<ProtoBytes>& protoBytes,
              bool warnRepeat, ReplyHandler handle);

    template <IResponse T>
    static int Decode(const mx::HttpRequest& request, const ReplyCallback<T>& callback) {
        bool called = false;
        auto report = [&](bool ok, const std::optional<T>& reply) {
            called = true;
            if (callback) callback(ok, reply);
        };
        try {
            if (!request.Completed()) {
                report(false, std::nullopt);
                return static_cast<int>(request.Outcome().http_code);
            }
            const std::string& body = request.Body();
            if (body.empty()) {
                report(false, std::nullopt);
                return 204;
            }
            std::optional<T> reply = ProtoDataUtility::Deserialize<T>(body);
            if (!reply) {
                report(false, std::nullopt);
                return 500;
            }
            const int code = reply->ErrorCode;
            report(code == 1, reply);
            return code;
        } catch (const std::exception& e) {
            mx::log::Errorf("[Api] the reply from {} could not be handled: {}", request.Url(), e.what());
            // A callback that threw is not called a second time.
            if (!called) ReportFailure(callback);
            return -1;
        }
    }

    template <IResponse T>
    static void ReportFailure(const ReplyCallback<T>& callback) {
        if (!callback) return;
        try {
            callback(false, std::nullopt);
        } catch (const std::exception& e) {
            mx::log::Errorf("[Api] a reply callback failed: {}", e.what());
        }
    }

    static inline std::mutex RequestLock;
    static inline int _requestId = 0;
    std::set<std::string> _runningApiCall;
};
